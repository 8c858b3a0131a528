// Chapter 2's map as the game starts it (the shipped game scene, PlayChapter 1, its shipped
// navigation mesh), checked against the level rules that play depends on: Morvik's waypoints lie
// on the mesh, his patrol is one walk and his relocation walk goes through the service door into
// the keypad hall; the places where the player stands still are beyond his notice range from the
// patrol he walks meanwhile, and the atrium, the fan hall's take-off platform, the archive shaft
// and the roof lab cannot be walked to from his patrols; every item the route uses is within
// 10 m of a walkable point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_scene_fixture.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_path_query.h"
#include "platform/nav/navigation_system.h"
#include "platform/ui/sprite.h"

namespace {

class Chapter2MapTest : public uitest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    nav_ = &dw::NavigationSystem::Install(engine());
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    dw::SpriteLibrary::SetSearchPaths({DW_CONTENT_DIR});
    auto scene = content->LoadScene(DW_CONTENT_DIR "/scenes/game.json");
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
    PlayChapter(1);
    Step(2, playertest::kFrame);
    surface_ = Object("Map2").GetComponent<dw::NavMeshSurface>();
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(surface_->hasMesh());
  }
  dw::Vec3 At(const std::string& path) { return Object("Map2/" + path).transform()->position(); }
  bool Walkable(const std::string& from, const std::string& to) {
    std::vector<dw::Vec3> corners;
    return dw::FindNavPath(*nav_, At(from), At(to), corners) == dw::NavPathResult::Found;
  }
  /// Horizontal distance from `p` to the nearest segment of Morvik's patrol `path` (0 in the
  /// offices, 1 in the keypad hall once the player has come through the door to it).
  float PatrolDistance(dw::Vec3 p, int path) {
    const int count = path == 0 ? 4 : 5;
    float best = 1e9f;
    for (int i = 0; i + 1 < count; ++i) {
      const std::string prefix = "MorvikPoints/Path" + std::to_string(path) + "/P";
      dw::Vec3 a = At(prefix + std::to_string(i)), b = At(prefix + std::to_string(i + 1));
      dw::Vec2 a2(a.x, a.z), b2(b.x, b.z), p2(p.x, p.z), ab = b2 - a2;
      float t = std::clamp(glm::dot(p2 - a2, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      best = std::min(best, glm::length(p2 - (a2 + t * ab)));
    }
    return best;
  }
  dw::NavigationSystem* nav_ = nullptr;
  dw::NavMeshSurface* surface_ = nullptr;
};

TEST_F(Chapter2MapTest, MorvikWalksOnTheMeshAndHisRelocationGoesThroughTheServiceDoor) {
  for (const char* p : {"Path0/P0", "Path0/P1", "Path0/P2", "Path0/P3", "Path1/P0", "Path1/P1", "Path1/P2",
                        "Path1/P3", "Path1/P4"}) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(std::string("MorvikPoints/") + p), 0.5f, hit))
        << p << " is off the mesh";
  }
  EXPECT_TRUE(Walkable("MorvikPoints/Path0/P0", "MorvikPoints/Path0/P3")) << "the offices patrol is one walk";
  EXPECT_TRUE(Walkable("MorvikPoints/Path0/P0", "MorvikPoints/Path1/P2")) << "through the service door";
  dw::Vec3 hit;
  EXPECT_TRUE(surface_->SamplePosition(At("Brumlo"), 0.5f, hit)) << "Brumlo stands on the mesh";
}

TEST_F(Chapter2MapTest, ThePlacesBehindGapsAndDoorsCannotBeWalkedToFromThePatrols) {
  const char* safe[] = {"Spawn",          "Route/BotDesk",     "Route/BotP0Back", "Revive/G1/A",
                        "Route/BotJumpC", "Route/BotCardSpot", "Revive/G3/A",     "Route/BotReaderSpot"};
  for (const char* place : safe) {
    EXPECT_FALSE(Walkable("MorvikPoints/Path0/P2", place)) << place;
    EXPECT_FALSE(Walkable("MorvikPoints/Path1/P2", place)) << place;
  }
}

TEST_F(Chapter2MapTest, WhereThePlayerStandsStillMorvikIsBeyondNoticeRange) {
  struct Still {
    const char* place;
    int path;
  };
  // The offices entry and the generator are passed while he walks the offices; the cut, the
  // keypad and the keypad hall's revive points once he walks the keypad hall.
  const Still still[] = {{"Route/BotOfficeEntry", 0}, {"Route/BotKeyDesk", 0},  {"Route/BotReader", 0},
                         {"Route/BotWDn", 0},         {"Route/BotCut2Spot", 1}, {"Route/BotKeypadSpot", 1},
                         {"Revive/G2/A", 1},          {"Revive/G2/B", 1}};
  for (const Still& s : still) EXPECT_GE(PatrolDistance(At(s.place), s.path), 12.0f) << s.place;
}

TEST_F(Chapter2MapTest, EveryItemTheRouteUsesIsWithinTenMetresOfAWalkablePoint) {
  const char* items[] = {"SafetyRemote",
                         "SafetyBattery1",
                         "SafetyBattery2",
                         "Key4",
                         "GeneratorHall/SR",
                         "GeneratorHall/LeverA",
                         "GeneratorHall/WDn",
                         "KeypadHall/Keypad/Key5",
                         "KeypadHall/Keypad/Key0",
                         "Card5",
                         "Lab/Reader",
                         "Cube"};
  for (const char* item : items) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(item), 10.0f, hit)) << item;
  }
}

}  // namespace
