// Chapter 1's map as the game starts it (the shipped game scene, PlayChapter 0, its navigation
// mesh baked on the first frame), checked against the level rules that play depends on: the
// Quillop's waypoints lie on the mesh and its relocation walk reaches the atrium; the places where
// the player stands still are beyond the monster's notice range from every patrol segment, and
// the safe zones (the lobby behind its doors, the atrium's ledge) cannot be walked to from the
// patrols; every item the route uses is within 10 m of a walkable point.
#include <string>
#include <vector>

#include "chapter_map_fixture.h"

namespace {

class Chapter1MapTest : public maptest::ChapterMapTest {
 protected:
  void SetUp() override {
    ChapterMapTest::SetUp();
    LoadChapter(0, "Map1");
  }
  /// Horizontal distance from `p` to the nearest patrol segment of the corridor's path (0) and,
  /// with `atrium`, of the atrium's path (1), which the Quillop walks once the player is there.
  float PatrolDistance(dw::Vec3 p, bool atrium) {
    float best = ChapterMapTest::PatrolDistance(
        p, {"Monsters/Path0/North", "Monsters/Path0/Mid", "Monsters/Path0/South"});
    if (atrium)
      best = std::min(best, ChapterMapTest::PatrolDistance(
                                p, {"Monsters/Path1/P0", "Monsters/Path1/P1", "Monsters/Path1/P2",
                                    "Monsters/Path1/P3", "Monsters/Path1/P4", "Monsters/Path1/P0"}));
    return best;
  }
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
