#pragma once
// ChapterMapTest: one authored chapter as the game starts it (the shipped game scene, the chapter
// played from the table, its navigation mesh loaded), with the measures the map tests check the
// level rules by: positions by path under the map, walks on the mesh, distances to patrols.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_scene_fixture.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_path_query.h"
#include "platform/nav/navigation_system.h"
#include "platform/ui/sprite.h"

namespace maptest {

class ChapterMapTest : public uitest::GameSceneTest {
 protected:
  /// Starts chapter `index` of the real game scene; its map's root is named `map`.
  void LoadChapter(int index, const std::string& map) {
    map_ = map;
    nav_ = &dw::NavigationSystem::Install(engine());
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    dw::SpriteLibrary::SetSearchPaths({DW_CONTENT_DIR});
    auto scene = content->LoadScene(DW_CONTENT_DIR "/scenes/game.json");
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
    PlayChapter(index);
    Step(2, playertest::kFrame);
    surface_ = Object(map_).GetComponent<dw::NavMeshSurface>();
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(surface_->hasMesh());
  }
  /// The world position of the object at `path` under the map's root.
  dw::Vec3 At(const std::string& path) { return Object(map_ + "/" + path).transform()->position(); }
  /// Whether the mesh has a walk from one object to the other.
  bool Walkable(const std::string& from, const std::string& to) {
    std::vector<dw::Vec3> corners;
    return dw::FindNavPath(*nav_, At(from), At(to), corners) == dw::NavPathResult::Found;
  }
  /// Horizontal distance from `p` to the nearest segment of the patrol through `points` (paths
  /// under the map's root, in walking order).
  float PatrolDistance(dw::Vec3 p, const std::vector<std::string>& points) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const dw::Vec3 a = At(points[i]), b = At(points[i + 1]);
      const dw::Vec2 a2(a.x, a.z), b2(b.x, b.z), p2(p.x, p.z), ab = b2 - a2;
      const float t = std::clamp(glm::dot(p2 - a2, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      best = std::min(best, glm::length(p2 - (a2 + t * ab)));
    }
    return best;
  }

  std::string map_;
  dw::NavigationSystem* nav_ = nullptr;
  dw::NavMeshSurface* surface_ = nullptr;
};

}  // namespace maptest
