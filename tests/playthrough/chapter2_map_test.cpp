// Chapter 2's map as the game starts it (the shipped game scene, PlayChapter 1, its shipped
// navigation mesh), checked against the level rules that play depends on: Morvik's waypoints lie
// on the mesh, his patrol is one walk and his relocation walk goes through the service door into
// the keypad hall; the places where the player stands still are beyond his notice range from the
// patrol he walks meanwhile, and the atrium, the fan hall's take-off platform, the archive shaft
// and the roof lab cannot be walked to from his patrols; every item the route uses is within
// 10 m of a walkable point.
#include <string>
#include <vector>

#include "chapter_map_fixture.h"

namespace {

class Chapter2MapTest : public maptest::ChapterMapTest {
 protected:
  void SetUp() override {
    ChapterMapTest::SetUp();
    LoadChapter(1, "Map2");
  }
  /// Horizontal distance from `p` to the nearest segment of Morvik's patrol `path` (0 in the
  /// offices, 1 in the keypad hall once the player has come through the door to it).
  float PatrolDistance(dw::Vec3 p, int path) {
    std::vector<std::string> points;
    for (int i = 0; i < (path == 0 ? 4 : 5); ++i)
      points.push_back("MorvikPoints/Path" + std::to_string(path) + "/P" + std::to_string(i));
    return ChapterMapTest::PatrolDistance(p, points);
  }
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
