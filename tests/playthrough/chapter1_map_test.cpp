// Chapter 1's map as the game starts it (the shipped game scene, PlayChapter 0, its navigation
// mesh baked on the first frame), checked against the level rules that play depends on: the
// Quillop's waypoints lie on the mesh and its relocation walk reaches the atrium; the places where
// the player stands still are beyond the monster's notice range from every patrol segment, and
// the safe zones (the lobby behind its doors, the atrium's ledge) cannot be walked to from the
// patrols; every item the route uses is within 10 m of a walkable point.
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

class Chapter1MapTest : public uitest::GameSceneTest {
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
    PlayChapter(0);
    Step(2, playertest::kFrame);
    surface_ = Object("Map1").GetComponent<dw::NavMeshSurface>();
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(surface_->hasMesh());
  }
  dw::Vec3 At(const std::string& path) { return Object("Map1/" + path).transform()->position(); }
  bool Walkable(const std::string& from, const std::string& to) {
    std::vector<dw::Vec3> corners;
    return dw::FindNavPath(*nav_, At(from), At(to), corners) == dw::NavPathResult::Found;
  }
  /// Horizontal distance from `p` to the nearest patrol segment of the corridor's path (0) and,
  /// with `atrium`, of the atrium's path (1), which the Quillop walks once the player is there.
  float PatrolDistance(dw::Vec3 p, bool atrium) {
    std::vector<std::vector<std::string>> paths = {{"Path0/North", "Path0/Mid", "Path0/South"}};
    if (atrium) paths.push_back({"Path1/P0", "Path1/P1", "Path1/P2", "Path1/P3", "Path1/P4", "Path1/P0"});
    float best = 1e9f;
    for (const auto& path : paths)
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        dw::Vec3 a = At("Monsters/" + path[i]), b = At("Monsters/" + path[i + 1]);
        dw::Vec2 a2(a.x, a.z), b2(b.x, b.z), p2(p.x, p.z), ab = b2 - a2;
        float t = std::clamp(glm::dot(p2 - a2, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p2 - (a2 + t * ab)));
      }
    return best;
  }
  dw::NavigationSystem* nav_ = nullptr;
  dw::NavMeshSurface* surface_ = nullptr;
};

TEST_F(Chapter1MapTest, TheQuillopWalksOnTheMeshAndItsRelocationReachesTheAtrium) {
  for (const char* p : {"Path0/North", "Path0/Mid", "Path0/South", "Path1/P0", "Path1/P1", "Path1/P2",
                        "Path1/P3", "Path1/P4"}) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(std::string("Monsters/") + p), 0.5f, hit))
        << p << " is off the mesh";
  }
  EXPECT_TRUE(Walkable("Monsters/Path0/North", "Monsters/Path0/South")) << "the corridor patrol is one walk";
  EXPECT_TRUE(Walkable("Monsters/Path0/North", "Monsters/Path1/P1")) << "through door D2 into the atrium";
  EXPECT_TRUE(Walkable("Monsters/Path1/P0", "Monsters/Path1/P3"));
}

TEST_F(Chapter1MapTest, TheSafePlacesCannotBeWalkedToFromThePatrols) {
  const char* safe[] = {"Points/Route/Remote", "Points/Route/D1",         "Points/Route/Cabin",
                        "Points/Revive2/A",    "Points/Route/ReaderSpot", "Points/Revive0/A"};
  for (const char* place : safe) {
    EXPECT_FALSE(Walkable("Monsters/Path0/Mid", place)) << place;
    EXPECT_FALSE(Walkable("Monsters/Path1/P2", place)) << place;
  }
}

TEST_F(Chapter1MapTest, WhereThePlayerStandsStillIsBeyondTheMonsterNoticeFromEveryPatrol) {
  // The notice range is 10 m; standing places keep 12 m from the patrols walked while the player
  // can be there.
  struct Place {
    const char* path;
    bool atrium;
  };
  const Place places[] = {{"Points/Route/D1", false},
                          {"Points/Route/PlayroomWait", false},
                          {"Points/Route/ClassroomWait", false},
                          {"Points/Route/HolderWait", false},
                          {"Points/Route/Scanner", false},
                          {"Points/Route/SWSpot", false},
                          {"Points/Route/BlockA", false},
                          {"Points/Route/D2", false},
                          {"Points/Revive1/A", false},
                          {"Points/Revive1/B", false},
                          {"Points/Revive0/A", true},
                          {"Points/Revive0/B", true},
                          {"Points/Route/Cabin", true},
                          {"Points/Revive2/A", true},
                          {"Points/DronePoints/P2", true}};
  for (const Place& p : places) EXPECT_GE(PatrolDistance(At(p.path), p.atrium), 12.0f) << p.path;
}

TEST_F(Chapter1MapTest, EveryItemOfTheRouteIsWithinTenMetresOfAWalkablePoint) {
  const char* items[] = {"Items/Remote",       "Items/Bat1",      "Items/Bat2",      "Items/Key0",
                         "Items/BowTie",       "Items/C0",        "Items/C1",        "Classroom/Shelf/C2",
                         "Items/C3",           "Items/Holder",    "Items/Card3",     "Puzzles/CardSlot/Card2",
                         "Puzzles/A",          "Puzzles/D",       "Puzzles/Scanner", "Puzzles/SW",
                         "Puzzles/HighButton", "Doors/D1/Reader", "Doors/D2/Reader", "Lift/Cabin/Button",
                         "EndReader/Reader",   "Items/T0",        "Items/T3"};
  for (const char* item : items) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(item), 10.0f, hit)) << item;
  }
}

}  // namespace
