// Starting, restarting and reviving chapters, handing control to the drone and back, the reward
// timers and the toy counter, on the small game scene and its three map templates.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/toy_counter.h"
#include "core_fixture.h"
#include "platform/core/assert.h"
#include "player/player_movement.h"
#include "player/selection_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

using coretest::CoreTest;
using coretest::kFrame;
using dwtest::EventRecorder;

namespace {

using GameControllerTest = CoreTest;

/// Gives every counter, key and sub-count a held value, as a run in progress would.
void FillCounters(game::GameController& c, int value) {
  for (auto& counter : c.theNumberOfItems) {
    counter.number = value;
    for (auto& p : counter.parameter) p.numberPara = value;
  }
  for (auto& key : c.numberKeys) key.number = value;
}

// Exact comparison of the event list makes an extra or reordered event fail. The probes saw 3
// during creation and the counter reads 0 afterwards, so the reset lies between the last awake and
// the return of PlayGame.
TEST_F(GameControllerTest, PlayGameReplacesTheOldMapBeforeCreatingTheNewOneAndResetsCountersAfter) {
  LoadGame();
  controller().PlayGame();
  dw::Ref<game::MapController> first = controller().mapController;
  Step(1, kFrame);
  FillCounters(controller(), 3);
  EventRecorder::Clear();

  controller().PlayGame();
  // The old map left the world first; the new map, player and drone were made while the
  // counters still held the old run's values; they were reset once everything existed.
  const std::vector<std::string> expected = {"disable map1", "awake map1 counter=3", "awake player counter=3",
                                             "awake drone counter=3"};
  EXPECT_EQ(EventRecorder::Events(), expected);
  EXPECT_EQ(controller().theNumberOfItems[2].number, 0);
  EXPECT_NE(controller().mapController.Get(), first.Get());
  EXPECT_EQ(game::MapController::ins.Get(), controller().mapController.Get());
  // The old map is disabled inside PlayGame, but its destruction completes with the frame, so the
  // null check needs this step.
  Step(1, kFrame);
  EXPECT_EQ(first.Get(), nullptr);
}

// The counters, the spawn group and two flags are first put into states that a start must undo,
// because a fresh controller could satisfy the checks by its defaults.
TEST_F(GameControllerTest, AStartSetsTheFlagsObjectivesAndSpawns) {
  LoadGame();
  FillCounters(controller(), 3);
  controller().vtSpawnAgain = 1;
  controller().moveDrone = true;
  controller().loseGame = true;
  controller().PlayGame();
  game::GameController& c = controller();
  EXPECT_TRUE(c.inGame);
  EXPECT_FALSE(c.loseGame);
  EXPECT_FALSE(c.moveDrone);
  EXPECT_EQ(c.vtSpawnAgain, 0);
  EXPECT_EQ(c.numLevel, 0);
  // Chapter 1 wants 4 of kind 2 and 1 of kind 1; everything held is cleared.
  EXPECT_EQ(c.theNumberOfItems[2].quantityToReach, 4);
  EXPECT_EQ(c.theNumberOfItems[1].quantityToReach, 1);
  for (const auto& counter : c.theNumberOfItems) EXPECT_EQ(counter.number, 0) << counter.name;
  for (const auto& key : c.numberKeys) EXPECT_EQ(key.number, 0) << key.name;
  for (const auto& p : c.theNumberOfItems[2].parameter) EXPECT_EQ(p.numberPara, 0);
  ASSERT_NE(c.playerMovement.Get(), nullptr);
  // The opening place differs from the revive points, x = 5 or 6 for group 0 and x = -7 for group
  // 1, so a start that used a revive point would fail here.
  EXPECT_EQ(c.playerMovement->transform()->position(), dw::Vec3(1, 1, 2));
  EXPECT_FLOAT_EQ(c.playerMovement->speed, 15.0f);
  EXPECT_EQ(c.playerMovement->velocity, dw::Vec3(0, -40, 0));
  ASSERT_NE(c.droneMovement.Get(), nullptr);
  EXPECT_EQ(c.droneMovement->transform()->position(), dw::Vec3(3, 1.5f, 0));
}

// How a chapter is started, and what the start must leave behind.
struct StartCase {
  const char* name;
  bool byChoice;  // PlayChapter(chapter) instead of PlayGame with Prefs::LEVEL = chapter
  int chapter;
  int droneControlBefore;
  float yaw;
  int droneControlAfter;
  bool subCountsKept;
  bool remoteShown;  // with the remote control picked up
};
/// Names the case in test listings and failure messages.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public CoreTest, public ::testing::WithParamInterface<StartCase> {};

// Trace of PlayChapter2: the stored drone value is 1 and all counts hold 2. PlayChapter(1) turns
// the view to yaw -90, keeps the stored 1 and the sub-count 2, zeroes the main count and leaves
// the remote hidden although it was picked up. PlayGame clears the sub-counts and shows the
// remote; into chapter 1 it also turns the stored 1 into 0.
TEST_P(StartTest, OpeningViewBatteriesSubCountsAndRemote) {
  const StartCase& c = GetParam();
  LoadGame();
  game::Prefs::SAVE_DRONECONTROL(c.droneControlBefore);
  game::Prefs::SAVE_REMOTECONTROL(1);
  FillCounters(controller(), 2);
  if (c.byChoice) {
    controller().PlayChapter(c.chapter);
  } else {
    // Chapters are stored from zero, so 1 here starts chapter 2.
    game::Prefs::LEVEL(c.chapter);
    controller().PlayGame();
  }
  EXPECT_EQ(controller().numLevel, c.chapter);
  EXPECT_EQ(controller().playerMovement->setCamControl->tempCamTarget, dw::Vec2(0.0f, c.yaw));
  EXPECT_EQ(game::Prefs::SAVE_DRONECONTROL(), c.droneControlAfter);
  EXPECT_EQ(controller().theNumberOfItems[2].parameter[1].numberPara, c.subCountsKept ? 2 : 0);
  EXPECT_EQ(Object("Remote").activeSelf(), c.remoteShown);
  EXPECT_EQ(controller().theNumberOfItems[2].number, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartTest,
                         ::testing::Values(StartCase{"PlayGameChapter1", false, 0, 1, 0.0f, 0, false, true},
                                           StartCase{"PlayGameChapter2", false, 1, 2, -90.0f, 2, false, true},
                                           StartCase{"PlayGameChapter3", false, 2, 0, 90.0f, 0, false, true},
                                           StartCase{"PlayChapter1", true, 0, 1, 0.0f, 1, true, false},
                                           StartCase{"PlayChapter2", true, 1, 1, -90.0f, 1, true, false},
                                           StartCase{"PlayChapter3", true, 2, 2, 90.0f, 2, true, false}),
                         [](const ::testing::TestParamInfo<StartCase>& p) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so a case name must not contain spaces.
                           return std::string(p.param.name);
                         });

// The table has chapters 0 to 2. A stored 7 plays index 2, logs the value and leaves the
// preference at 7, so the limit applies to this start and is not written back.
TEST_F(GameControllerTest, AStoredChapterPastTheTableStartsTheLastChapter) {
  LoadGame();
  game::Prefs::LEVEL(7);
  controller().PlayGame();
  EXPECT_EQ(controller().numLevel, 2);
  EXPECT_EQ(controller().mapController->gameObject()->name(), "Map3");
  EXPECT_EQ(game::Prefs::LEVEL(), 7);
  EXPECT_TRUE(log.Contains("stored chapter 7"));
}

TEST_F(GameControllerTest, PlayChapterOutsideTheTableStartsNothing) {
  LoadGame();
  // 3 is the first index past the table. Unlike PlayGame, PlayChapter does not fall back to the
  // last chapter: no map is created.
  controller().PlayChapter(3);
  EXPECT_EQ(controller().mapController.Get(), nullptr);
  EXPECT_FALSE(controller().inGame);
  EXPECT_TRUE(log.Contains("chapter 3 is not in the table"));
}

/// The loss as the monster leaves it: objects hidden, map deactivated, player and drone gone.
void Lose(CoreTest& /*t*/, game::GameController& c) {
  for (const auto& o : c.mapController->setActiveTrueObj) o->SetActive(false);
  c.inGame = false;
  c.loseGame = true;
  c.mapController->gameObject()->SetActive(false);
  // The destruction completes with a frame, so callers step once after this; PlayAgain then makes
  // a new player and drone with the old ones gone.
  dw::Destroy(c.playerMovement->gameObject());
  dw::Destroy(c.droneMovement->gameObject());
}

// A revive differs from a start in what it keeps: counts, keys and sub-counts stay at 2 and the
// map is switched on again, while player and drone are made anew.
TEST_F(GameControllerTest, PlayAgainKeepsCountersAndSpawnsInTheReachedGroup) {
  LoadGame();
  controller().PlayGame();
  Step(1, kFrame);
  FillCounters(controller(), 2);
  // Group 1 of chapter 1 has its spawn point at (-7,1,-7). The group must be set after PlayGame,
  // which resets it to 0.
  controller().vtSpawnAgain = 1;
  Lose(*this, controller());
  Step(1, kFrame);

  controller().PlayAgain();
  game::GameController& c = controller();
  EXPECT_TRUE(c.inGame);
  EXPECT_FALSE(c.loseGame);
  EXPECT_TRUE(c.mapController->gameObject()->activeSelf());
  EXPECT_EQ(c.playerMovement->transform()->position(), dw::Vec3(-7, 1, -7));
  EXPECT_FLOAT_EQ(c.playerMovement->speed, 15.0f);
  EXPECT_EQ(c.playerMovement->velocity, dw::Vec3(0, -40, 0));
  EXPECT_EQ(c.droneMovement->transform()->position(), dw::Vec3(3, 1.5f, 0));
  EXPECT_EQ(c.theNumberOfItems[2].number, 2);
  EXPECT_EQ(c.numberKeys[0].number, 2);
  EXPECT_EQ(c.theNumberOfItems[2].parameter[0].numberPara, 2);
  // Chapter 1, group 1: the hidden objects are back.
  EXPECT_TRUE(Object("Map1/Hazard").activeSelf());
}

TEST_F(GameControllerTest, PlayAgainPicksEveryPointOfTheGroup) {
  LoadGame();
  controller().PlayGame();
  std::set<float> xs;
  // If the two points are equally likely, 40 revives miss one of them with a chance of about 2 in
  // 2^40, so a missing point means a broken choice and not bad luck.
  for (int i = 0; i < 40; ++i) {
    Step(1, kFrame);
    Lose(*this, controller());
    Step(1, kFrame);
    controller().PlayAgain();
    xs.insert(controller().playerMovement->transform()->position().x);
  }
  // PlayGame left the group at 0, whose points lie at x = 5 and x = 6. Equality also rejects a
  // foreign place such as the opening x = 1.
  EXPECT_EQ(xs, (std::set<float>{5.0f, 6.0f}));
}

/// Everything ChangeDrone touches, to compare before and after.
struct ControlState {
  // Snapshot and the expected value in ChangeDroneTest fill these by position. All are bool, so a
  // swapped pair would compile and compare the wrong things; change the order in all three places
  // together.
  bool droneControl, playerCam, playerMove, playerLook, droneCam, droneMove, droneLook, droneBody, remote,
      moveDrone, teleport, use, jump, speed;
  bool operator==(const ControlState&) const = default;
};

ControlState Snapshot(CoreTest& /*t*/, game::GameController& c) {
  game::GamePlayUI& hud = *game::UIManager::ins->gamePlay;
  return {c.droneControl->activeSelf(),
          c.playerMovement->camTarget->activeSelf(),
          c.playerMovement->canMove,
          c.playerMovement->setCamControl->enabled(),
          c.droneMovement->camTarget->activeSelf(),
          c.droneMovement->canMove,
          c.droneMovement->setCamControl->enabled(),
          c.droneMovement->setCamControl->body->gameObject()->activeSelf(),
          c.remoteControl->activeSelf(),
          c.moveDrone,
          hud.btnTeleportDrone->activeSelf(),
          hud.btnUse->activeSelf(),
          hud.btnJump->activeSelf(),
          hud.btnRewardSpeed->activeSelf()};
}

class ChangeDroneTest : public CoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChangeDroneTest, TwiceRestoresEverythingButTheFiltersAndTheReach) {
  const int camUpgrade = GetParam();
  LoadGame();
  game::Prefs::SAVE_REMOTECONTROL(1);
  game::Prefs::SAVE_CAMUPDATEDRONE(camUpgrade);
  controller().PlayGame();
  game::GameController& c = controller();
  game::SelectionManager& selection =
      *game::UIManager::ins->gamePlay->selection->GetComponent<game::SelectionManager>();
  // No frame runs from here to the end, so each ChangeDrone must have switched everything by the
  // time it returns.
  const ControlState before = Snapshot(*this, c);

  c.ChangeDrone();
  const ControlState drone = Snapshot(*this, c);
  // In field order: droneControl, the drone's camera, movement and look, and moveDrone are on; the
  // player's camera, movement and look, the drone's body, the remote and the four HUD buttons are
  // off.
  EXPECT_EQ(drone, (ControlState{true, false, false, false, true, true, true, false, false, true, false,
                                 false, false, false}));
  EXPECT_FLOAT_EQ(selection.distanceRaycast, 3.0f);
  // Exactly one filter is on while the drone is steered: upgrade 0 gives ledScreenFilter, upgrade
  // 1 gives oldTvScreenFilter.
  EXPECT_EQ(c.ledScreenFilter->enabled(), camUpgrade == 0);
  EXPECT_EQ(c.oldTvScreenFilter->enabled(), camUpgrade != 0);

  c.ChangeDrone();
  EXPECT_EQ(Snapshot(*this, c), before);
  EXPECT_FALSE(c.ledScreenFilter->enabled());
  EXPECT_FALSE(c.oldTvScreenFilter->enabled());
  EXPECT_FLOAT_EQ(selection.distanceRaycast, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(CameraUpgrade, ChangeDroneTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param ? "OldTvLook" : "LedLook");
                         });

TEST_F(GameControllerTest, TheRewardReminderComesAfterItsCountdownUnlessTheRewardWasGranted) {
  LoadGame();
  dw::SceneObject& popup = Object("UI/ItemRewards");
  controller().TimeShowPoupRewards(2, 5);
  EXPECT_EQ(controller().numberMissions, 2);
  EXPECT_EQ(controller().numberConditions, 5);
  // 30 s are 960 frames; this runs 959 and the popup must still be closed. The two further steps
  // pass the limit with one frame to spare.
  Run(30.0 - kFrame);
  EXPECT_FALSE(popup.activeSelf());
  Step(2, kFrame);
  EXPECT_TRUE(popup.activeSelf());

  game::PopupManager::ins->ShowPopup(game::PopupUI::None);
  controller().TimeShowPoupRewards(1, 1);
  // The reward is granted at 29 s, one second before the countdown ends. The run goes on to 31 s,
  // so the popup stays closed because of showRewards and not because time was short.
  Run(29.0);
  controller().showRewards = true;
  Run(2.0);
  EXPECT_FALSE(popup.activeSelf());
}

TEST_F(GameControllerTest, TheTriggerOfferComesAfterTenSecondsWhateverHappens) {
  LoadGame();
  dw::SceneObject& popup = Object("UI/ItemRewards");
  controller().showRewards = true;
  controller().TimeShowPoupRewardsBox(3, 4);
  EXPECT_FALSE(controller().showRewards);
  EXPECT_EQ(controller().numberMissions, 3);
  EXPECT_EQ(controller().numberConditions, 4);
  Run(5.0);
  // Half-way through the 10 s the reward counts as granted, which would silence the reminder of
  // TimeShowPoupRewards; this offer still opens. The next run ends at frame 319 of 320.
  controller().showRewards = true;
  Run(5.0 - kFrame);
  EXPECT_FALSE(popup.activeSelf());
  Step(2, kFrame);
  EXPECT_TRUE(popup.activeSelf());
}

TEST_F(GameControllerTest, TheToyTextCountsUpToOneBelowTheMaximum) {
  LoadGame();
  controller().PlayGame();
  dw::SceneObject& counter = Object("Map1/ToyCounter");
  game::Prefs::SAVE_TOYS(8);
  // From 8 the first toy gives 9 and the text 9/10. The second brings the stored total to 10, yet
  // the text stays at 9/10: the shown number is capped, the total is not.
  manager().ItemFutile(1);
  EXPECT_EQ(game::ToyCounterTextOf(counter), "9/10Toys");
  manager().ItemFutile(1);
  EXPECT_EQ(game::Prefs::SAVE_TOYS(), 10);
  EXPECT_EQ(game::ToyCounterTextOf(counter), "9/10Toys");
  EXPECT_EQ(manager().dataItemFutile[1].number, 2);
  EXPECT_EQ(manager().dataItemFutile[0].number, 0);
}

TEST_F(GameControllerTest, AToyOnAMapWithoutACounterOnlyCounts) {
  LoadGame();
  controller().PlayChapter(1);
  manager().ItemFutile(2);
  EXPECT_EQ(game::Prefs::SAVE_TOYS(), 1);
  EXPECT_EQ(manager().dataItemFutile[2].number, 1);
}

TEST_F(GameControllerTest, UpdateItemFutileMirrorsTheToyCountsAtEveryStart) {
  LoadGame();
  manager().dataItemFutile[0].number = 4;
  manager().dataItemFutile[2].number = 1;
  // The controller holds a copy that lags behind the manager until a start or UpdateItemFutile
  // refreshes it.
  EXPECT_EQ(controller().itemFutiles[0].number, 0);
  controller().PlayChapter(0);
  EXPECT_EQ(controller().itemFutiles[0].number, 4);
  EXPECT_EQ(controller().itemFutiles[1].number, 0);
  EXPECT_EQ(controller().itemFutiles[2].number, 1);
  manager().dataItemFutile[1].number = 7;
  manager().UpdateItemFutile();
  EXPECT_EQ(controller().itemFutiles[1].number, 7);
}

TEST_F(GameControllerTest, DebugKeysRaiseTheChapterAndLogTheVersion) {
  LoadGame();
  EXPECT_EQ(dw::Time::targetFrameRate, 60);
  for (int i = 0; i < 2; ++i) {
    // Each press and each release gets its own frame, so the second round counts as a new press;
    // two presses take the stored chapter from 0 to 2.
    input().FeedKey(dw::Key::K, true);
    Step(1, kFrame);
    input().FeedKey(dw::Key::K, false);
    Step(1, kFrame);
  }
  EXPECT_EQ(game::Prefs::LEVEL(), 2);
  EXPECT_FALSE(log.Contains(dw::Engine::applicationVersion));
  input().FeedKey(dw::Key::C, true);
  // The key stays down for three frames and the version is logged once, so the press counts and
  // not the holding.
  Step(3, kFrame);
  EXPECT_EQ(log.Count(dw::Engine::applicationVersion), 1);
}

TEST_F(GameControllerTest, AGameSceneWithoutAnAdManagerStopsWithALineThatNamesIt) {
  std::ifstream file(std::string(DW_CORE_TEST_DATA) + "/scenes/game.json");
  std::stringstream text;
  text << file.rdbuf();
  std::string scene = text.str();
  // Must match the text of game.json character for character. The trailing comma and space belong
  // to it, so the rest stays valid JSON after the cut.
  const std::string adManager = R"({"type": "ManagerAds"}, )";
  const size_t at = scene.find(adManager);
  ASSERT_NE(at, std::string::npos);
  scene.erase(at, adManager.size());
  auto loaded = content().LoadSceneText("scenes/game_without_ads.json", scene);
  ASSERT_TRUE(loaded) << loaded.error();

  // The controller's first frame asks the ad manager about the banner. The default assertion
  // handler writes the line and aborts, as the game does; a null dereference would be SIGSEGV.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, which in the threadsafe style starts the test binary afresh
  // and repeats this test up to here. The pattern is searched in the child's stderr, hence the
  // switch of the log to stderr.
  EXPECT_EXIT(
      {
        dw::SetAssertHandler({});
        dw::SetLogToStderr(true);
        engine().InstantiateAll(**loaded);
        Step(1, kFrame);
      },
      ::testing::KilledBySignal(SIGABRT), "Ref<ManagerAds> is empty");
}

}  // namespace
