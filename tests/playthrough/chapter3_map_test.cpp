// Chapter 3's map as the game starts it (the shipped game scene, PlayChapter 2, its shipped
// navigation mesh), checked against the level rules that play depends on: the birds' roost and
// patrol, the red guard's floor and the green monsters' walk to the glass lie on the mesh; the
// gallery, the feed store and the dock platform cannot be walked to from where the monsters go;
// the places where the player stands still in the aviary keep 12 m from the birds' patrol; every
// item the route uses is within 10 m of a walkable point.
#include <string>
#include <vector>

#include "chapter_map_fixture.h"

namespace {

class Chapter3MapTest : public maptest::ChapterMapTest {
 protected:
  void SetUp() override {
    ChapterMapTest::SetUp();
    LoadChapter(2, "Map3");
  }
  /// Horizontal distance from `p` to the nearest segment of the birds' patrol (path 1, walked
  /// back and forth from P0 to P4).
  float PatrolDistance(dw::Vec3 p) {
    std::vector<std::string> points;
    for (int i = 0; i < 5; ++i) points.push_back("Points/BirdPath/P" + std::to_string(i));
    return ChapterMapTest::PatrolDistance(p, points);
  }
};

TEST_F(Chapter3MapTest, TheMonstersWalkOnTheMesh) {
  for (const char* p :
       {"Points/BirdRoost/A", "Points/BirdRoost/B", "Points/BirdPath/P0", "Points/BirdPath/P1",
        "Points/BirdPath/P2", "Points/BirdPath/P3", "Points/BirdPath/P4", "RedGuard", "Points/GuardPath/A",
        "Points/GuardPath/B", "Points/GlassSpot", "Items/GreenGroup/Green0", "Items/GreenGroup/Green1",
        "Items/GreenGroup/Green2"}) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(p), 0.5f, hit)) << p << " is off the mesh";
  }
  EXPECT_TRUE(Walkable("Points/BirdRoost/A", "Points/BirdPath/P0")) << "from the roost onto the patrol";
  EXPECT_TRUE(Walkable("Points/BirdPath/P0", "Points/BirdPath/P4")) << "the aviary patrol is one walk";
  EXPECT_TRUE(Walkable("RedGuard", "Points/Route/JumpSpot")) << "the guard runs to the platform's foot";
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Walkable("Items/GreenGroup/Green" + std::to_string(i), "Points/GlassSpot")) << i;
}

TEST_F(Chapter3MapTest, TheSafePlacesCannotBeWalkedToFromWhereTheMonstersGo) {
  // The gallery (7 m up, one 1.75 m crate to jump), the feed store (its hatch is in the mesh) and
  // the dock platform (a 1.5 m face, no ramp).
  const char* safe[] = {"Points/Route/ClimbTop",   "Points/Route/CupSpot",  "Points/Revive1/A",
                        "Points/Revive1/B",        "Points/Route/CrateTop", "Items/E3",
                        "Points/Route/DockGateIn", "Points/Route/LiftIn",   "Points/Route/CarIn",
                        "Points/Revive3/A",        "Points/Revive3/B"};
  for (const char* place : safe) {
    EXPECT_FALSE(Walkable("Points/BirdPath/P3", place)) << place;
    EXPECT_FALSE(Walkable("RedGuard", place)) << place;
  }
  // The platform's exits stand 6 m or more from its foot, beyond the guard's catch from the floor.
  for (const char* place : {"Points/Route/DockGateIn", "Points/Route/LiftIn", "Points/Route/CarIn"})
    EXPECT_GE(At(place).x - 0.0f, 6.0f) << place;
}

TEST_F(Chapter3MapTest, WhereThePlayerStandsStillInTheAviaryIsBeyondTheBirdsNotice) {
  // The notice range is 10 m; the aviary's standing places keep 12 m from the patrol.
  for (const char* place :
       {"Points/Route/DroneSpot", "Points/Route/E1Spot", "Points/Route/HatchSpot", "Points/Route/BirdWait",
        "Points/Revive0/A", "Points/Revive0/B", "Points/Spawn", "Points/DronePos"})
    EXPECT_GE(PatrolDistance(At(place)), 12.0f) << place;
}

TEST_F(Chapter3MapTest, EveryItemOfTheRouteIsWithinTenMetresOfAWalkablePoint) {
  const char* items[] = {
      "Items/Remote",      "Items/Battery0",  "Items/Battery1",   "Items/E1",         "Items/E2",
      "Items/E3",          "Items/Hatch",     "Items/Cup1",       "Items/Cup3",       "Items/Key4",
      "Items/ArmouryDoor", "Items/R1",        "Items/R2",         "Items/GateButton", "Items/Trolley",
      "Items/UD3",         "Items/R3",        "Cannons/L0/Old",   "Cannons/L1/Old",   "Cannons/L2/Old",
      "Items/Card5",       "Items/SouthDoor", "Items/LiftButton", "Items/Toy0",       "Items/Toy4"};
  for (const char* item : items) {
    dw::Vec3 hit;
    EXPECT_TRUE(surface_->SamplePosition(At(item), 10.0f, hit)) << item;
  }
}

}  // namespace
