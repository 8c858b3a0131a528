// The loading screen, the home screen, the chapter list and the tutorial in the shipped scenes:
// what a fresh installation sees, what each showing resets, and the tutorial's timings.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/prefs.h"
#include "game_scene_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/home_ui.h"
#include "ui/tutorials_ui.h"

namespace {

using game::MenuUI;
using game::Prefs;
using uitest::GameSceneTest;

using HomeTest = GameSceneTest;

TEST_F(HomeTest, TheLoadingSceneFillsItsBarAndLoadsTheGameSceneAfterThreeSeconds) {
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  auto project = content->LoadProject();
  ASSERT_TRUE(project) << project.error();
  engine().SetBuildScenes(content->BuildList(*project));
  engine().LoadScene(0);
  Step(1, playertest::kFrame);
  ASSERT_NE(engine().Find("LoadingManager"), nullptr) << "scene 0 is the loading screen";
  auto* bar = engine().Find("Canvas/Bar/Fill")->GetComponent<dw::Image>();
  // The waits add up to 1.5, 2.9 and 3.05 s, so they check the half-full bar and then both sides
  // of the 3 s switch.
  Run(1.5);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f) << "the bar fills linearly";
  Run(1.4);
  EXPECT_EQ(engine().activeSceneIndex(), 0) << "still loading at 2.9 s";
  Run(0.15);
  EXPECT_EQ(engine().activeSceneIndex(), 1) << "the game scene by 3 s and a frame";
  EXPECT_NE(engine().Find("GameManager"), nullptr);
}

TEST_F(HomeTest, FirstRunDefaultsOnAFreshInstallationAndOnlyTheSpeedLater) {
  LoadGame();
  EXPECT_EQ(Prefs::FIRSTGAME(), 1);
  EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY(), 0.5f);
  EXPECT_FLOAT_EQ(controller().speedPlayer, 15.0f);
  // A later start runs the same step again: the player's own sensitivity stays, the speed is
  // set again whatever was there.
  Prefs::SAVESENDITIVITY(0.8f);
  // 4 differs from the default of 15, as 0.8 above differs from 0.5, so a value that was kept can
  // be told from one that was set again.
  controller().speedPlayer = 4.0f;
  menus().homeUI->UpdateSettingsSound();
  EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY(), 0.8f);
  EXPECT_EQ(Prefs::FIRSTGAME(), 1);
  EXPECT_FLOAT_EQ(controller().speedPlayer, 15.0f);
}

TEST_F(HomeTest, ChapterButtonsFollowTheHighestUnlockedChapter) {
  LoadGame();
  // Reads the cards as they stand at the moment of the call, so it has to run while the list is
  // freshly opened for the level under test.
  auto unlocked = [&] {
    std::vector<bool> out;
    for (int i = 0; i < 3; ++i) {
      const std::string card = "Canvas/Home/Chapters/Card" + std::to_string(i);
      const bool enabled = Object(card).GetComponent<dw::Button>()->enabled();
      EXPECT_EQ(enabled, !Shown(card + "/Lock")) << card << ": the lock shows exactly when locked";
      out.push_back(enabled);
    }
    return out;
  };
  struct Case {
    int level;
    std::vector<bool> unlocked;
  };
  // In this order: 3 (reachable only with the debug key) keeps what 1 left.
  const Case cases[] = {
      {0, {true, false, false}}, {2, {true, true, true}}, {1, {true, true, false}}, {3, {true, true, false}}};
  // All cases share one loaded scene, which is what lets the last one see the state the one before
  // it left. LEVEL is set before the list opens, and Back returns to the main panel so that the
  // next pass can tap Chapters again.
  for (const Case& c : cases) {
    Prefs::LEVEL(c.level);
    Tap("Canvas/Home/Main/Chapters");
    EXPECT_TRUE(Shown("Canvas/Home/Chapters"));
    EXPECT_FALSE(Shown("Canvas/Home/Main"));
    EXPECT_EQ(unlocked(), c.unlocked) << "LEVEL " << c.level;
    Tap("Canvas/Home/Chapters/Back");
    EXPECT_TRUE(Shown("Canvas/Home/Main"));
  }
}

TEST_F(HomeTest, EveryShowingResetsThePanelsAndSetsShowRewardsATenthLater) {
  LoadGame();
  // Leaves the quit panel open on the way out, so that the next showing of home has something to
  // reset.
  Tap("Canvas/Home/Main/Quit");
  EXPECT_TRUE(Shown("Canvas/Home/Quit"));
  menus().ShowUI(MenuUI::GamePlay);
  // Cleared by hand, so a true value later can only have been set after this point.
  controller().showRewards = false;
  menus().ShowUI(MenuUI::HomeUI);
  EXPECT_TRUE(Shown("Canvas/Home/Main"));
  for (const char* panel : {"Canvas/Home/Quit", "Canvas/Home/Chapters", "Canvas/Home/Help"})
    EXPECT_FALSE(Shown(panel)) << panel;
  // The two waits bracket the tenth of a second: still false at 0.05 s, true by 0.12 s.
  Run(0.05);
  EXPECT_FALSE(controller().showRewards);
  Run(0.07);
  EXPECT_TRUE(controller().showRewards);
}

// The 3D corner behind home is up only with home, and the view comes back to it from a chapter.
TEST_F(HomeTest, TheStageBehindHomeShowsWithHomeAndTheViewReturnsToIt) {
  LoadGame();
  // Marks the tutorial as seen, so that Play leads straight into a chapter.
  Prefs::SAVE_INTROGAME(1);
  const dw::Transform* view = Object("Main Camera").transform();
  const dw::Vec3 homeView = Object("HomeStage/View").transform()->position();
  EXPECT_TRUE(Shown("HomeStage"));
  EXPECT_LT(glm::distance(view->position(), homeView), 1e-3f);
  Tap("Canvas/Home/Main/Play");
  Run(0.5);
  EXPECT_FALSE(Shown("HomeStage")) << "hidden in play";
  EXPECT_GT(glm::distance(view->position(), homeView), 0.5f) << "the view is the player's";
  popups().ShowPopup(game::PopupUI::Pause);
  Run(0.5);
  Tap("Canvas/Pause/Panel/Home");
  Step(2, playertest::kFrame);
  EXPECT_TRUE(Shown("HomeStage"));
  EXPECT_LT(glm::distance(view->position(), homeView), 1e-3f);
}

TEST_F(HomeTest, ContinueStartsTheChapterBeforeTheHudAndReplayTheOtherWayRound) {
  LoadGame();
  Prefs::SAVE_INTROGAME(1);
  CaptureTrace("scene,audio");
  size_t from = 0;
  // Finds the first line about the map and the first about the music at or behind `from`, and
  // compares their positions. Both start at -1, so a line that never came fails its own check
  // instead of passing as the earlier one.
  auto order = [&] {
    dw::Trace::Flush();
    int map = -1, music = -1;
    for (size_t i = from; i < traceLines().size(); ++i) {
      if (map < 0 && traceLines()[i].find("scene create Map1") != std::string::npos)
        map = static_cast<int>(i);
      if (music < 0 && traceLines()[i].find("audio play BGMIngame") != std::string::npos)
        music = static_cast<int>(i);
    }
    EXPECT_GE(map, 0);
    EXPECT_GE(music, 0);
    return map < music ? "chapter first" : "hud first";
  };
  Tap("Canvas/Home/Main/Play");
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_STREQ(order(), "chapter first");
  menus().ShowUI(MenuUI::HomeUI);
  Step(1, playertest::kFrame);
  dw::Trace::Flush();
  // Moves the start past everything the first run wrote; otherwise order() would find the first
  // run's Map1 and music lines again and repeat its answer.
  from = traceLines().size();
  Tap("Canvas/Home/Main/Chapters");
  Tap("Canvas/Home/Chapters/Card0");
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_STREQ(order(), "hud first");
}

TEST_F(HomeTest, OnlyTheFirstPlayOfAFreshInstallationShowsTheTutorial) {
  LoadGame();
  Tap("Canvas/Home/Main/Play");
  EXPECT_TRUE(Shown("Canvas/Tutorials"));
  EXPECT_EQ(engine().Find("player"), nullptr) << "no chapter behind the tutorial";
  // Skipping both scenes ends the tutorial at once; the chapter and the saved flag are checked
  // after that, and the second Play then has to go directly to the HUD.
  Tap("Canvas/Tutorials/Scene1/Skip");
  Tap("Canvas/Tutorials/Scene2/Skip");
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_NE(engine().Find("player"), nullptr);
  EXPECT_EQ(Prefs::SAVE_INTROGAME(), 1);
  menus().ShowUI(MenuUI::HomeUI);
  Step(1, playertest::kFrame);
  Tap("Canvas/Home/Main/Play");
  EXPECT_FALSE(Shown("Canvas/Tutorials"));
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
}

/// Seconds after the tutorial shows until the chapter starts, with skips at the given times.
class TutorialTimingTest : public GameSceneTest {
 protected:
  // A negative time means no skip. Each skip is set to -1 once used, so it fires a single time, on
  // the first frame at or after its moment. The loop gives up at 20 s, so a chapter that never
  // starts returns about 20 and fails the caller's comparison instead of hanging. Time is read in
  // whole frames, hence the callers' tolerance of two frames.
  double StartAfter(double skipFirst, double skipSecond) {
    LoadGame();
    menus().ShowUI(MenuUI::TutorialsUI);
    game::TutorialsUI& tutorial = *menus().tutorialsUI;
    const double shown = dw::Time::time;
    while (dw::Time::time - shown < 20.0 && !Shown("Canvas/GamePlay")) {
      const double t = dw::Time::time - shown;
      if (skipFirst >= 0 && t >= skipFirst) {
        tutorial.NextScene1();
        skipFirst = -1;
      }
      if (skipSecond >= 0 && t >= skipSecond) {
        tutorial.NextScene2();
        skipSecond = -1;
      }
      Step(1, playertest::kFrame);
    }
    return dw::Time::time - shown;
  }
};

// Without skips the second scene comes at 5 s and runs for 6.5 s, which makes 11.5 s.
TEST_F(TutorialTimingTest, TheGameStartsOnTimeWithAndWithoutSkips) {
  EXPECT_NEAR(StartAfter(-1, -1), 11.5, 2 * playertest::kFrame);
}
// The second scene keeps its full 6.5 s when it is brought forward: 2 + 6.5 = 8.5 s.
TEST_F(TutorialTimingTest, SkippingTheFirstSceneAtTwoSecondsStartsAtEightAndAHalf) {
  EXPECT_NEAR(StartAfter(2.0, -1), 8.5, 2 * playertest::kFrame);
}
// 6 s lies inside the second scene, which has been up since 5 s, so this skip ends the tutorial.
TEST_F(TutorialTimingTest, SkippingTheSecondSceneStartsAtOnce) {
  EXPECT_NEAR(StartAfter(-1, 6.0), 6.0, 2 * playertest::kFrame);
}

TEST_F(GameSceneTest, TheLampFlickersEveryPointSixSecondsFromThreePointOneDuringTheFirstSceneOnly) {
  LoadGame();
  menus().ShowUI(MenuUI::TutorialsUI);
  const double shown = dw::Time::time;
  std::vector<double> darkStarts, lightStarts;
  bool wasLit = Shown("Canvas/Tutorials/Scene1/Lamp");
  // Watches for 3 s beyond the end of the first scene. Shown reads the lamp's own active flag, not
  // its parent's, so a flicker that went on behind the hidden scene would still add to darkStarts
  // and break the count of four.
  while (dw::Time::time - shown < 8.0) {
    Step(1, playertest::kFrame);
    const bool lit = Shown("Canvas/Tutorials/Scene1/Lamp");
    // Only changes are recorded, each with the time of the frame that first showed it.
    if (lit != wasLit) (lit ? lightStarts : darkStarts).push_back(dw::Time::time - shown);
    wasLit = lit;
  }
  // From 3.1 s until the second scene at 5 s: 3.1, 3.7, 4.3, 4.9.
  ASSERT_EQ(darkStarts.size(), 4u);
  for (size_t i = 0; i < darkStarts.size(); ++i) {
    EXPECT_NEAR(darkStarts[i], 3.1 + 0.6 * static_cast<double>(i), 2 * playertest::kFrame) << i;
    // Each dark spell lasts 0.2 s, but one that begins at 4.9 s would end at 5.1 s, after the
    // first scene has gone, so its length is not checked.
    if (i < lightStarts.size() && darkStarts[i] < 4.9) {
      EXPECT_NEAR(lightStarts[i] - darkStarts[i], 0.2, 2 * playertest::kFrame) << i;
    }
  }
  EXPECT_FALSE(Shown("Canvas/Tutorials/Scene1"));
}

}  // namespace
