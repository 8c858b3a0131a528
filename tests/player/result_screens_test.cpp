// The win, full-chapter win and lose screens in the game scene itself: what showing them does, in
// which order, their buttons with and without a rewarded video, and the reward wheel.

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "game_scene.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/services/local_services.h"
#include "platform/ui/canvas.h"
#include "player_fixture.h"
#include "services/manager_ads.h"
#include "ui/anim_rewards.h"
#include "ui/game_play_ui.h"
#include "ui/lose_ui.h"
#include "ui/ui_manager.h"
#include "ui/win_full_chapter_ui.h"
#include "ui/win_ui.h"

namespace {

using game::MenuUI;
using game::Prefs;
using testing::ElementsAre;

// Fixture for the result screens. SetUp installs the services and the animator system but loads no
// scene, so a test calls LoadGame first; the accessors below dereference the `ins` pointers
// without a check. The usual path is LoadGame, PlayChapter, then ShowUI or Lose to bring a screen
// up, a button method called directly, and a stepped frame or two before Shown, Prefs and Events
// are read.
class ResultScreensTest : public playertest::PlayerTest {
 protected:
  // The ASSERT leaves SetUp at once when the services fail, so nothing after it runs without them.
  // The trace is limited to audio and analytics, which is what Lines and Events go through.
  void SetUp() override {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    CaptureTrace("audio,analytics");
    dw::AnimatorSystem::Install(engine());
  }
  void LoadGame() {
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
  }
  /// The HUD, then chapter `index`, as the chapter list starts one.
  void PlayChapter(int index) {
    // The HUD goes up before the chapter starts, in the order the chapter list uses. Tests that
    // check which chapter a button starts pass an index here that differs from the one they store
    // in Prefs::LEVEL.
    menus().ShowUI(MenuUI::GamePlay);
    controller().PlayChapter(index);
    Step(1, playertest::kFrame);
  }
  /// What a monster catch does.
  void Lose() {
    // The screen is shown first, while the game still counts as running; then inGame drops and the
    // map is hidden. The revive tests depend on both changes, since they check that inGame and the
    // map come back.
    menus().ShowUI(MenuUI::LoseUI);
    controller().inGame = false;
    controller().mapController->gameObject()->SetActive(false);
    Step(1, playertest::kFrame);
  }
  game::UIManager& menus() { return *game::UIManager::ins; }
  game::GameController& controller() { return *game::GameController::ins; }
  game::ManagerAds& ads() { return *game::ManagerAds::ins; }
  game::WinUI& win() { return *menus().winUI; }
  game::LoseUI& lose() { return *menus().loseUI; }
  game::AnimRewards& wheel() { return *win().animRewards; }
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }
  /// Trace lines so far with the time and frame cut off.
  std::vector<std::string> Lines() {
    // Lines still waiting in the trace are written out first, so the result includes what the
    // current frame has logged.
    dw::Trace::Flush();
    std::vector<std::string> out;
    for (const std::string& line : traceLines()) {
      const auto f = line.find(" f=");
      // Cuts after the frame field. For a line such as "t=1.20 f=73 audio stop Step", " f=" is
      // found at 6, the next space at 11, and the text from 12 on is kept: "audio stop Step".
      out.push_back(line.substr(line.find(' ', f + 1) + 1));
    }
    return out;
  }
  /// The analytics events so far (name and number, without the parameters).
  std::vector<std::string> Events() {
    // "analytics " is ten characters long, and the last word of the line is dropped as the
    // parameters. "analytics CHECK_REVIVE 2 {}" gives "CHECK_REVIVE 2". This holds as long as the
    // parameters contain no space.
    std::vector<std::string> out;
    for (const std::string& line : Lines())
      if (line.rfind("analytics ", 0) == 0) out.push_back(line.substr(10, line.rfind(' ') - 10));
    return out;
  }
};

// One screen and what showing it must log. `chapter` counts from 0 while the event name counts
// from 1, so chapter 2 expects a name ending in 003. `lose` picks the footstep rule, and `path` is
// the screen's object in the scene.
struct ActivationCase {
  MenuUI menu;
  int chapter;
  const char* event;
  const char* sound;
  bool lose;
  const char* path;
};

class ResultScreenActivation : public ResultScreensTest,
                               public testing::WithParamInterface<ActivationCase> {};

// Shows one screen with music and footsteps playing, then compares the positions of the resulting
// trace lines: in-game music stops, menu music starts, the event is sent, the screen's sound
// plays. The light colour and canvas mode are checked at the end as plain state, because the
// captured trace covers audio and analytics alone.
TEST_P(ResultScreenActivation, MusicLightCanvasEventStepAndSoundInThatOrder) {
  const ActivationCase& c = GetParam();
  LoadGame();
  PlayChapter(c.chapter);
  Step(2, playertest::kFrame);
  game::UIControl* screen = Object(c.path).GetComponent<game::UIControl>();
  ASSERT_NE(screen, nullptr);
  // The canvas mode and the light get values other than the ones expected below, so the final
  // checks can pass only if Show sets them.
  screen->canvas->renderMode = dw::RenderMode::ScreenSpaceCamera;
  screen->light->color = dw::Color(0, 0, 0);
  // Leaving the HUD stops every sound; start the in-game music and the footsteps again so the
  // screen's own stops show in the trace.
  menus().gamePlay->gameObject()->SetActive(false);
  game::AudioManager& audio = *game::AudioManager::ins;
  audio.StopBackGround();
  audio.PlayBackGroundIngame();
  audio.PlayOther("Step");
  // Remembers how many lines exist before Show. They are erased below, so the stops and plays made
  // during the setup can't be mistaken for the screen's own.
  const size_t before = Lines().size();
  screen->Show(true);
  Step(1, playertest::kFrame);

  std::vector<std::string> lines = Lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
  // Index of the first line containing `text`, or -1. The callers end their text with a space, so
  // a clip or event whose name merely begins the same way doesn't match.
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // Like `at`, but matches both the start and the end of a line. The music needs this because " on
  // Music" is also found inside " on MusicIngame". The size check comes before the subtraction,
  // which would wrap around on a line shorter than `end`.
  auto atEnd = [&](const std::string& start, const std::string& end) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0 && lines[i].size() >= end.size() &&
          lines[i].compare(lines[i].size() - end.size(), end.size(), end) == 0)
        return static_cast<int>(i);
    return -1;
  };
  const int ingameStop = atEnd("audio stop ", " on MusicIngame");
  const int menuMusic = atEnd("audio play ", " on Music");
  const int event = at(std::string("analytics ") + c.event + " ");
  const int step = at("audio stop Step ");
  const int sound = at(std::string("audio play ") + c.sound + " ");
  // One check against -1 is enough for the main chain. Once ingameStop is 0 or more, a missing
  // menuMusic, event or sound is -1 and fails its own "less than" check.
  EXPECT_NE(ingameStop, -1);
  EXPECT_LT(ingameStop, menuMusic);
  EXPECT_LT(menuMusic, event);
  EXPECT_LT(event, sound);
  // The lose screen has to stop the footsteps between its event and its sound. A win screen may
  // have no such stop, or one that came before the event.
  if (c.lose) {
    EXPECT_LT(event, step);
    EXPECT_LT(step, sound);
  } else {
    EXPECT_TRUE(step == -1 || step < event) << "only the lose screen stops the footsteps itself";
  }
  // lightScreen doubles as the index into the screen's colour presets, so each preset needs an
  // entry in `colors`.
  const auto preset = static_cast<size_t>(screen->lightScreen);
  EXPECT_EQ(screen->light->color.r, screen->colors[preset].r);
  EXPECT_EQ(screen->light->color.g, screen->colors[preset].g);
  EXPECT_EQ(screen->canvas->renderMode, dw::RenderMode::ScreenSpaceOverlay);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ResultScreenActivation,
    testing::Values(ActivationCase{MenuUI::WinUI, 0, "WIN_LEVEL_001", "WinScreen", false, "Canvas/Win"},
                    ActivationCase{MenuUI::WinFullChapterUI, 2, "WIN_LEVEL_003", "WinScreen", false,
                                   "Canvas/WinFullChapter"},
                    ActivationCase{MenuUI::LoseUI, 2, "LOSE_LEVEL_003", "LoseScreen", true, "Canvas/Lose"}));

// Chapter 0 is played but chapter 1 is stored, so numLevel 1 afterwards proves that the stored
// chapter was started and not the played one repeated.
TEST_F(ResultScreensTest, DoubleRewardDoublesEveryToyAndStartsTheStoredChapter) {
  LoadGame();
  PlayChapter(0);
  Prefs::LEVEL(1);
  // The stored total and the records disagree on purpose: 3 against 0 + 1 + 7 = 8. The expected 6
  // shows that the total is doubled by itself; a sum over the doubled records would give 16.
  Prefs::SAVE_TOYS(3);
  std::vector<game::SaveItemFutile>& records = game::GameManager::ins->dataItemFutile;
  records.resize(3);
  records[0].number = 0;
  records[1].number = 1;
  records[2].number = 7;
  // With ads off the reward is granted at once, so no CompleteRewardedVideo call is needed here.
  ads().checkNotShowAds = true;
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);

  win().Rewards();
  Step(2, playertest::kFrame);
  EXPECT_EQ(Prefs::SAVE_TOYS(), 6);
  EXPECT_EQ(records[0].number, 0);
  EXPECT_EQ(records[1].number, 2);
  EXPECT_EQ(records[2].number, 14);
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_FALSE(Shown("Canvas/Win"));
  EXPECT_EQ(controller().numLevel, 1);
  EXPECT_TRUE(controller().inGame);
  EXPECT_THAT(Events(), testing::Not(testing::Contains("VIDEO_REWARD_AD_SHOW")));
}

// Covers both decline buttons in one running game. The win screen moves on to the stored chapter,
// 2 rather than the 0 just played; the full-chapter screen has no next chapter to start and leads
// to the home screen.
TEST_F(ResultScreensTest, DecliningAWinStartsTheStoredChapterAndTheLastWinGoesHome) {
  LoadGame();
  PlayChapter(0);
  Prefs::LEVEL(2);
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);
  win().NoThanks();
  Step(2, playertest::kFrame);
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_EQ(controller().numLevel, 2);

  menus().ShowUI(MenuUI::WinFullChapterUI);
  Step(1, playertest::kFrame);
  Object("Canvas/WinFullChapter").GetComponent<game::WinFullChapterUI>()->NoThanks();
  Step(1, playertest::kFrame);
  EXPECT_TRUE(Shown("Canvas/Home"));
  EXPECT_FALSE(Shown("Canvas/WinFullChapter"));
}

// One of the two video buttons. `name` becomes the end of the test's name through the lambda
// below, so it may hold only letters, digits and underscores, and it must be unique.
struct VideoCase {
  const char* name;
  bool lose;
};

class ResultScreenVideo : public ResultScreensTest, public testing::WithParamInterface<VideoCase> {};

// Presses the same button twice, answering false and then true. Pressing only asks for the video;
// the grant comes with the answer. The screen must stay usable after the refusal, or the second
// press would have nothing to grant.
TEST_P(ResultScreenVideo, AFalseAnswerChangesNothingAndATrueOneGrants) {
  const VideoCase& c = GetParam();
  LoadGame();
  PlayChapter(1);
  Prefs::LEVEL(1);
  Prefs::SAVE_TOYS(3);
  ads().checkNotShowAds = false;
  if (c.lose) Lose();
  else {
    menus().ShowUI(MenuUI::WinUI);
    Step(1, playertest::kFrame);
  }
  const char* screen = c.lose ? "Canvas/Lose" : "Canvas/Win";
  auto press = [&] {
    if (c.lose) lose().Revive();
    else win().Rewards();
  };
  // The setup waits until a rewarded video can be shown, and SkipAdCard does its part before the
  // second press. Without an open request, CompleteRewardedVideo would have no press to answer.
  WaitForRewardedVideo();
  press();
  ads().CompleteRewardedVideo(false);
  Step(1, playertest::kFrame);
  EXPECT_TRUE(Shown(screen));
  EXPECT_FALSE(Shown("Canvas/GamePlay"));
  EXPECT_EQ(Prefs::SAVE_TOYS(), 3);
  EXPECT_THAT(Events(), testing::Not(testing::Contains("CHECK_REVIVE 2")));

  SkipAdCard();
  press();
  ads().CompleteRewardedVideo(true);
  Step(1, playertest::kFrame);
  EXPECT_FALSE(Shown(screen));
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_TRUE(controller().inGame);
  // Both buttons return to the HUD with the game running, but their effects must not mix: a revive
  // logs its event and leaves the 3 toys alone, while the win button turns 3 into 6.
  if (c.lose) {
    EXPECT_EQ(Prefs::SAVE_TOYS(), 3);
    EXPECT_THAT(Events(), testing::Contains("CHECK_REVIVE 2"));
  } else {
    EXPECT_EQ(Prefs::SAVE_TOYS(), 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultScreenVideo,
                         testing::Values(VideoCase{"DoubleReward", false}, VideoCase{"Revive", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The drone and teleport buttons depend on the stored value reaching 2: 1 keeps them hidden, 2 and
// 3 show them. The cases run in one scene, each starting and losing the chapter again.
TEST_F(ResultScreensTest, ReviveBringsTheDroneButtonsBackOnlyOnceDroneControlIsUnlocked) {
  struct Case {
    int droneControl;
    bool buttons;
  };
  LoadGame();
  ads().checkNotShowAds = true;
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.droneControl);
    Prefs::SAVE_DRONECONTROL(c.droneControl);
    PlayChapter(1);
    Lose();
    // The trace keeps growing across the cases, so the revive count is taken before the press and
    // must rise by exactly one.
    const std::vector<std::string> earlier = Events();
    const auto revives = std::count(earlier.begin(), earlier.end(), "CHECK_REVIVE 2");
    lose().Revive();
    Step(1, playertest::kFrame);
    std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "CHECK_REVIVE 2"), revives + 1);
    EXPECT_THAT(events, testing::Not(testing::Contains("VIDEO_REWARD_AD_SHOW")));
    EXPECT_EQ(Shown("Canvas/GamePlay/Main/Drone"), c.buttons);
    EXPECT_EQ(Shown("Canvas/GamePlay/Main/Teleport"), c.buttons);
    // Lose hid the map, so this shows that the revive brought it back.
    EXPECT_TRUE(controller().mapController->gameObject()->activeSelf());
  }
}

TEST_F(ResultScreensTest, DecliningALossDestroysTheMapBeforeGoingHome) {
  LoadGame();
  PlayChapter(0);
  Lose();
  // Takes its own reference first, because the controller's is empty after the decline.
  // Destruction happens in two stages: NoThanks only queues it, and the object is gone, with both
  // references null, after the next frame.
  dw::Ref<dw::SceneObject> map = controller().mapController->gameObject();
  lose().NoThanks();
  EXPECT_TRUE(map->isDestroyQueued()) << "destroyed before the home screen comes up";
  Step(1, playertest::kFrame);
  EXPECT_EQ(map.Get(), nullptr);
  EXPECT_EQ(controller().mapController.Get(), nullptr);
  EXPECT_TRUE(Shown("Canvas/Home"));
  EXPECT_FALSE(Shown("Canvas/Lose"));
}

// The sign of a reported value tells the two sides of the wheel apart: -2 to -5 light highlights 0
// to 3, and 4 down to 2 light 4 to 6. Plain 5 is not in the table, as the middle segment reports
// -5. Values outside the table, such as 0 or -2.5, fall back to multiplier 2 and leave the
// highlights alone.
TEST_F(ResultScreensTest, WheelValuesFollowTheSegmentTable) {
  struct Case {
    float reported;
    int multiplier;
    int highlight;  // -1: the highlights stay as they were
  };
  const Case cases[] = {
      {-2, 2, 0}, {-3, 3, 1}, {-4, 4, 2}, {-5, 5, 3}, {4, 4, 4},
      {3, 3, 5},  {2, 2, 6},  {5, 2, -1}, {0, 2, -1}, {-2.5f, 2, -1},
  };
  LoadGame();
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);
  wheel().animator->SetEnabled(false);
  wheel().Rewards(-2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    // Lights highlight 6 before a value that must change nothing, so "unchanged" is compared with
    // a known picture and not with whatever the previous case left.
    if (c.highlight == -1) wheel().Rewards(2);  // a known state to keep
    std::vector<bool> before;
    for (const auto& h : win().rewardsPre) before.push_back(h->activeSelf());
    wheel().Rewards(c.reported);
    // The reported value is stored as it came, even when it isn't in the table; only the
    // multiplier falls back to 2.
    EXPECT_EQ(wheel().rewardLimit, c.reported);
    EXPECT_EQ(wheel().rewardReceived, c.multiplier);
    for (size_t i = 0; i < win().rewardsPre.size(); ++i) {
      const bool expected = c.highlight == -1 ? before[i] : static_cast<int>(i) == c.highlight;
      EXPECT_EQ(win().rewardsPre[i]->activeSelf(), expected) << "highlight " << i;
    }
  }
}

// The kept value is the absolute one for -5 to -2 alone. The -6 case stays -6, so this is a
// mapping of known segments and not a general abs().
TEST_F(ResultScreensTest, ChooseRewardsFreezesTheNeedleAndKeepsTheAbsoluteValue) {
  struct Case {
    int held;
    int kept;
  };
  const Case cases[] = {{-5, 5}, {-4, 4}, {-3, 3}, {-2, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {-6, -6}};
  LoadGame();
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    // ChooseRewards switched the animator off in the previous case; it is turned on again so that
    // each case sees the switch happen.
    wheel().animator->SetEnabled(true);
    wheel().rewardReceived = c.held;
    wheel().ChooseRewards();
    EXPECT_FALSE(wheel().animator->enabled());
    EXPECT_EQ(wheel().rewardReceived, c.kept);
  }
}

TEST_F(ResultScreensTest, TheSwingingNeedleReportsSegmentsUntilStopped) {
  LoadGame();
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);
  ASSERT_TRUE(wheel().animator->enabled());
  // Records a value when it differs from the one before, so a needle resting on a segment over
  // several frames adds one entry. The check below asks for a superset, since the swing passes
  // segments again and the first entry may be the value held before any report.
  std::vector<float> seen;
  for (int i = 0; i < 180; ++i) {
    Step(1, playertest::kFrame);
    if (seen.empty() || seen.back() != wheel().rewardLimit) seen.push_back(wheel().rewardLimit);
  }
  EXPECT_THAT(seen, testing::IsSupersetOf({-2.0f, -3.0f, -4.0f, -5.0f, 4.0f, 3.0f, 2.0f}));
  int lit = 0;
  for (const auto& h : win().rewardsPre) lit += h->activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, 1);

  // After the choice neither the reported segment nor the range of the multiplier may move, even
  // though the game runs on for 1.5 seconds.
  wheel().ChooseRewards();
  const float stopped = wheel().rewardLimit;
  Run(1.5);
  EXPECT_EQ(wheel().rewardLimit, stopped);
  EXPECT_GE(wheel().rewardReceived, 2);
  EXPECT_LE(wheel().rewardReceived, 5);

  menus().ShowUI(MenuUI::HomeUI);
  menus().ShowUI(MenuUI::WinUI);
  Step(1, playertest::kFrame);
  EXPECT_TRUE(wheel().animator->enabled()) << "showing the screen again swings the needle again";
}

}  // namespace
