// The map controller on the three test maps: the colour puzzle and its doors, swinging doors,
// the chapter-1 elevator, the boss music, the clean-up, the revive resets and the chapter-2
// opening sequence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/prefs.h"
#include "core_fixture.h"
#include "near_matchers.h"
#include "platform/render/material.h"
#include "platform/tween/tween_animation.h"
#include "player/items.h"
#include "player/player_movement.h"

using coretest::CoreTest;
using coretest::kFrame;
using dwtest::NearVec3;

namespace {

using MapControllerTest = CoreTest;

constexpr float kPlace = 1e-4f;  // how close a moved leaf or car must end to its place

class ColourPuzzleTest : public CoreTest {
 protected:
  void SetUp() override {
    LoadGame();
    controller().PlayChapter(0);
    Step(1, kFrame);
    // Each item's material is its own, as the items capture it from their renderers.
    for (const auto& item : map().miniGames[0].items) {
      item->material = std::make_shared<dw::Material>();
      item->material->color = dw::Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
  }
  game::Items& item(int i) { return *map().miniGames[0].items[static_cast<size_t>(i)]; }
  dw::Transform& Leaf(const char* name) { return *Object(std::string("Map1/Puzzle/") + name).transform(); }
};

TEST_F(ColourPuzzleTest, OneUnsolvedItemLeavesEverythingAsItWas) {
  item(0).checkMiniGame = true;
  map().ChangeColorMap1(0);
  Run(2.5);
  EXPECT_EQ(item(0).material->color, dw::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(item(0).material->emissionColor, dw::Color::Black());
  EXPECT_EQ(item(0).gameObject()->tag(), "Items");
  EXPECT_FALSE(controller().showRewards);
  EXPECT_FALSE(Source("Audio/Effects/E0").isPlaying());
  EXPECT_EQ(Leaf("DoorRight").localPosition(), dw::Vec3(1, 0, 0));
  EXPECT_EQ(Leaf("DoorLeft").localPosition(), dw::Vec3(-1, 0, 0));
}

TEST_F(ColourPuzzleTest, AllSolvedColoursTheItemsGrantsTheRewardAndSlidesTheDoorsApartInTwoSeconds) {
  item(0).checkMiniGame = true;
  map().ChangeColorMap1(0);
  item(1).checkMiniGame = true;
  map().ChangeColorMap1(0);
  EXPECT_EQ(item(0).material->color, dw::Color(1, 0, 0, 1));
  EXPECT_EQ(item(1).material->color, dw::Color(0, 0, 1, 1));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(item(i).material->emissionColor, dw::Color(0, 1, 0, 1));
    EXPECT_EQ(item(i).gameObject()->tag(), "Untagged");
  }
  EXPECT_TRUE(controller().showRewards);
  EXPECT_TRUE(Source("Audio/Effects/E0").isPlaying());
  Run(2.0 - kFrame);
  EXPECT_LT(Leaf("DoorRight").localPosition().x, 2.5f);
  Step(2, kFrame);
  EXPECT_THAT(Leaf("DoorRight").localPosition(), NearVec3({2.5f, 0, 0}, kPlace));
  EXPECT_THAT(Leaf("DoorLeft").localPosition(), NearVec3({-2.5f, 0, 0}, kPlace));
}

// A door axis and where the leaves end up (moveObj1 = DoorRight at (1,0,0), moveObj2 = DoorLeft
// at (-1,0,0), rotation 1.5).
struct AxisCase {
  const char* name;
  game::Rotation axis;
  dw::Vec3 slideRight, slideLeft;
  dw::Vec3 swingRight, swingLeft;
};
/// Names the case in test listings and failure messages.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class DoorAxisTest : public ColourPuzzleTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(DoorAxisTest, SlidingAndSwingingFollowTheAxis) {
  const AxisCase& c = GetParam();
  map().miniGames[0].rotations = c.axis;
  map().miniGames[0].rotation = 30.0f;
  map().MoveRotation(0);
  Run(1.5 + kFrame);
  EXPECT_TRUE(dw::AnglesApproximately(Leaf("DoorRight").localEulerAngles(), c.swingRight, 0.01f));
  EXPECT_TRUE(dw::AnglesApproximately(Leaf("DoorLeft").localEulerAngles(), c.swingLeft, 0.01f));
  map().miniGames[0].rotation = 1.5f;
  map().MovePosition(0);
  Run(2.0 + kFrame);
  EXPECT_THAT(Leaf("DoorRight").localPosition(), NearVec3(c.slideRight, kPlace));
  EXPECT_THAT(Leaf("DoorLeft").localPosition(), NearVec3(c.slideLeft, kPlace));
}

INSTANTIATE_TEST_SUITE_P(
    Axes, DoorAxisTest,
    ::testing::Values(
        AxisCase{"X", game::Rotation::MOVEX, {2.5f, 0, 0}, {-2.5f, 0, 0}, {30, 0, 0}, {-30, 0, 0}},
        AxisCase{"Y", game::Rotation::MOVEY, {1, 1.5f, 0}, {-1, -1.5f, 0}, {0, 30, 0}, {0, -30, 0}},
        AxisCase{"Z", game::Rotation::MOVEZ, {1, 0, 1.5f}, {-1, 0, -1.5f}, {0, 0, 30}, {0, 0, -30}},
        AxisCase{"None", game::Rotation::NONE, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<AxisCase>& p) { return std::string(p.param.name); });

TEST_F(ColourPuzzleTest, AMissingLeafIsSkipped) {
  map().miniGames[0].moveObj2 = nullptr;
  map().MovePosition(0);
  Run(2.0 + kFrame);
  EXPECT_THAT(Leaf("DoorRight").localPosition(), NearVec3({2.5f, 0, 0}, kPlace));
  EXPECT_EQ(Leaf("DoorLeft").localPosition(), dw::Vec3(-1, 0, 0));
}

// MoveElevatorMap1 by its flag and the unlocked chapter.
struct ElevatorCase {
  const char* name;
  bool checkClick;
  int level;
  bool placedAtOnce;  // at the bottom one frame later
  bool moved;         // at the bottom after the 1.5 s ride at the latest
};
/// Names the case in test listings and failure messages.
void PrintTo(const ElevatorCase& c, std::ostream* os) { *os << c.name; }

class ElevatorTest : public CoreTest, public ::testing::WithParamInterface<ElevatorCase> {};

TEST_P(ElevatorTest, TheCarGoesDownAndItsOwnAnimationStops) {
  const ElevatorCase& c = GetParam();
  game::Prefs::LEVEL(c.level);
  LoadGame();
  controller().PlayChapter(0);
  Step(1, kFrame);
  dw::SceneObject& car = Object("Map1/Elevator");
  const dw::Vec3 bottom{0.0f, -0.005f, -0.01380548f};
  map().MoveElevatorMap1(c.checkClick);
  Step(1, kFrame);
  EXPECT_EQ(::testing::Value(car.transform()->localPosition(), NearVec3(bottom, kPlace)), c.placedAtOnce);
  Run(1.5);
  EXPECT_EQ(::testing::Value(car.transform()->localPosition(), NearVec3(bottom, kPlace)), c.moved);
  EXPECT_EQ(car.GetComponent<dw::TweenAnimation>()->enabled(), !c.moved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElevatorTest,
                         ::testing::Values(ElevatorCase{"ClickInChapterOne", true, 0, false, true},
                                           ElevatorCase{"NoClickInChapterOne", false, 0, false, false},
                                           ElevatorCase{"NoClickLater", false, 1, true, true},
                                           ElevatorCase{"ClickLater", true, 2, true, true}),
                         [](const ::testing::TestParamInfo<ElevatorCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(MapControllerTest, ABossMapStartsTheBossMusicOnlyWhileItsBossIsActive) {
  LoadGame();
  dw::AudioSource& ingame = Source("Audio/Ingame");
  dw::AudioSource& boss = Source("Audio/Effects/E3");
  audio().PlayBackGroundIngame();
  controller().PlayChapter(2);
  EXPECT_TRUE(ingame.mute);
  EXPECT_TRUE(boss.isPlaying());

  // The fight was called off and the boss put to sleep; the loss deactivates the map.
  audio().StopOther("BGMBossMap2");
  ingame.mute = false;
  Object("Map3/Turtle").SetActive(false);
  map().gameObject()->SetActive(false);
  map().gameObject()->SetActive(true);
  EXPECT_FALSE(ingame.mute);
  EXPECT_FALSE(boss.isPlaying());

  // A map without a boss never touches the music.
  controller().PlayChapter(0);
  EXPECT_FALSE(ingame.mute);
  EXPECT_FALSE(boss.isPlaying());
}

TEST_F(MapControllerTest, RemoveObjIsDestroyedWhenTheMapStopsBeingActiveAndStaysGone) {
  LoadGame();
  controller().PlayChapter(0);
  Step(1, kFrame);
  dw::Ref<dw::SceneObject> debris = &Object("Map1/Debris");
  dw::Ref<dw::SceneObject> hazard = &Object("Map1/Hazard");
  map().gameObject()->SetActive(false);
  Step(1, kFrame);
  EXPECT_EQ(debris.Get(), nullptr);
  EXPECT_NE(hazard.Get(), nullptr);
  map().gameObject()->SetActive(true);
  Step(1, kFrame);
  EXPECT_EQ(engine().Find("Map1/Debris"), nullptr);
}

// Which chapter's reset runs at which spawn group, and whether the hidden objects come back.
struct ResetCase {
  int chapter;
  int group;
  bool objectsBack;
  float yaw;  // the look after the reset; the fresh player starts at yaw 33 here
};
/// Names the case in test listings and failure messages.
void PrintTo(const ResetCase& c, std::ostream* os) {
  *os << "chapter " << c.chapter + 1 << " group " << c.group;
}

class ResetTest : public CoreTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, ByChapterAndGroup) {
  const ResetCase& c = GetParam();
  LoadGame();
  controller().PlayChapter(c.chapter);
  Step(1, kFrame);
  for (const auto& o : map().setActiveTrueObj) o->SetActive(false);
  controller().vtSpawnAgain = c.group;
  controller().playerMovement->setCamControl->tempCamTarget = dw::Vec2(0.0f, 33.0f);
  switch (c.chapter) {
    case 0: map().ResetMap1(); break;
    case 1: map().ResetMap2(); break;
    default: map().ResetMap3(); break;
  }
  EXPECT_EQ(map().setActiveTrueObj[0]->activeSelf(), c.objectsBack);
  EXPECT_EQ(controller().playerMovement->setCamControl->tempCamTarget, dw::Vec2(0.0f, c.yaw));
}

INSTANTIATE_TEST_SUITE_P(Groups, ResetTest,
                         ::testing::Values(ResetCase{0, 0, true, 33}, ResetCase{0, 1, true, 33},
                                           ResetCase{0, 2, false, 33}, ResetCase{1, 0, true, 33},
                                           ResetCase{1, 2, true, 33}, ResetCase{1, 3, false, 33},
                                           ResetCase{2, 0, false, 90}, ResetCase{2, 1, false, 33}),
                         [](const ::testing::TestParamInfo<ResetCase>& p) {
                           return "Chapter" + std::to_string(p.param.chapter + 1) + "Group" +
                                  std::to_string(p.param.group);
                         });

TEST_F(MapControllerTest, TheChapterTwoOpeningPlaysItsLinesAndSoundsOnTime) {
  LoadGame();
  dw::AudioSource& line1 = Source("Audio/Speech/S2");
  dw::AudioSource& line5 = Source("Audio/Speech/S3");
  dw::AudioSource& knock = Source("Audio/Effects/E5");
  dw::AudioSource& voice = Source("Audio/Effects/E4");
  controller().PlayChapter(1);
  dw::SceneObject& morvik = Object("Map2/MorvikOld");
  Step(1, kFrame);  // the sequence starts before the map's first frame
  // Each step: just before its time nothing has happened; a frame after, it has.
  Run(2.0 - kFrame);
  EXPECT_FALSE(line1.isPlaying());
  Step(2, kFrame);
  EXPECT_TRUE(line1.isPlaying());
  Run(7.0 - 2 * kFrame);
  EXPECT_FALSE(knock.isPlaying());
  EXPECT_FALSE(morvik.activeSelf());
  Step(2, kFrame);
  EXPECT_TRUE(knock.isPlaying());
  EXPECT_TRUE(morvik.activeSelf());
  Run(0.5 - 2 * kFrame);
  EXPECT_FALSE(line5.isPlaying());
  Step(2, kFrame);
  EXPECT_TRUE(line5.isPlaying());
  EXPECT_FALSE(line1.isPlaying());
  Run(2.0 - 2 * kFrame);
  EXPECT_FALSE(voice.isPlaying());
  Step(2, kFrame);
  EXPECT_TRUE(voice.isPlaying());
}

TEST_F(MapControllerTest, AMapWithoutTheOldMonsterHasNoOpening) {
  LoadGame();
  controller().PlayChapter(0);
  Run(12.0);
  for (const char* path : {"Audio/Speech/S2", "Audio/Speech/S3", "Audio/Effects/E4", "Audio/Effects/E5"})
    EXPECT_FALSE(Source(path).isPlaying()) << path;
}

}  // namespace
