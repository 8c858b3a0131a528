// The gameplay HUD in the game scene itself (content/scenes/game.json): what showing and leaving
// it do, the level events, the countdown text, the subtitles, the pickup fly and the suggestion.

#include <gmock/gmock.h>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/prefs.h"
#include "game_scene.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/services/local_services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player_fixture.h"
#include "services/manager_ads.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace {

using game::Prefs;

// Works on the HUD of the real game scene. SetUp() only installs the services and starts the
// trace, so each test calls LoadGame() before touching the menus or the controller, and most then
// start a chapter with PlayChapter().
class HudTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    // Capturing starts before the scene is loaded, so Events() covers the whole test from its
    // first frame.
    CaptureTrace("audio,analytics");
  }
  void LoadGame() {
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
  }
  /// The chapter list's order: the HUD first, then the chapter.
  void PlayChapter(int index) {
    menus().ShowUI(game::MenuUI::GamePlay);
    controller().PlayChapter(index);
  }
  game::UIManager& menus() { return *game::UIManager::ins; }
  game::GamePlayUI& hud() { return *menus().gamePlay; }
  game::GameController& controller() { return *game::GameController::ins; }
  // Reads the object's own flag only; a hidden parent does not make this false.
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }
  /// The analytics events so far, in order.
  std::vector<std::string> Events() {
    dw::Trace::Flush();
    std::vector<std::string> out;
    for (const std::string& line : traceLines()) {
      const auto at = line.find(" analytics ");
      if (at != std::string::npos) out.push_back(line.substr(at + 11, line.find(' ', at + 11) - at - 11));
    }
    return out;
  }
  static constexpr const char* kHud = "Canvas/GamePlay";
};

// The stored value is read when the HUD is shown, so each round goes home and comes back. Only 2
// shows the buttons, and the final 0 proves that they are hidden again after having been visible.
TEST_F(HudTest, TheDroneButtonsShowOnlyOnceDroneControlIsUnlocked) {
  LoadGame();
  for (const auto& [stored, shown] : {std::pair{1, false}, std::pair{2, true}, std::pair{0, false}}) {
    Prefs::SAVE_DRONECONTROL(stored);
    menus().ShowUI(game::MenuUI::GamePlay);
    EXPECT_EQ(Shown("Canvas/GamePlay/Main/Drone"), shown) << stored;
    EXPECT_EQ(Shown("Canvas/GamePlay/Main/Teleport"), shown) << stored;
    menus().ShowUI(game::MenuUI::HomeUI);
  }
}

// Chapter indices count from 0 and event names from 1: index 0 logs 001 and index 2 logs 003. The
// START event comes once, the PLAY event with every start.
TEST_F(HudTest, TheLevelEventsNameTheChapterStartedAndTheFirstStartIsLoggedOnce) {
  LoadGame();
  PlayChapter(0);
  Step(2, playertest::kFrame);
  EXPECT_EQ(Prefs::LEVEL_START(), 1);
  EXPECT_THAT(Events(), testing::ElementsAre("START_LEVEL_001", "PLAY_LEVEL_001"));

  menus().ShowUI(game::MenuUI::HomeUI);
  PlayChapter(0);
  Step(2, playertest::kFrame);
  // The list still holds the first run's two events, so the second run added just one PLAY event.
  EXPECT_THAT(Events(), testing::ElementsAre("START_LEVEL_001", "PLAY_LEVEL_001", "PLAY_LEVEL_001"));

  // Another chapter from the list is named, not the one played before.
  menus().ShowUI(game::MenuUI::HomeUI);
  PlayChapter(2);
  Step(2, playertest::kFrame);
  EXPECT_EQ(Events().back(), "PLAY_LEVEL_003");
}

// First makes a mess the HUD has to clear: running sounds, a speech, muted music and an active
// boost. Then it leaves through the lose screen, checks that all of it is gone, and starts the
// chapter again to see that the boost does not carry over.
TEST_F(HudTest, LeavingTheHudClearsTheRunAway) {
  LoadGame();
  PlayChapter(0);
  Step(1, playertest::kFrame);
  game::AudioManager& audio = *game::AudioManager::ins;
  audio.PlayOther("Step");
  audio.PlayOther("BGMBossMap2");
  audio.PlayOtherSoundSpeech("map1VoiceC5");
  audio.sourceBackGroundIngame->mute = true;
  // Has to be set before the boost is asked for. The boost then takes effect within the call, as
  // the doubled speed checked right after it shows.
  game::ManagerAds::ins->checkNotShowAds = true;
  hud().RewardsBoost();
  EXPECT_FLOAT_EQ(controller().playerMovement->speed, 2.0f * controller().speedPlayer);
  // Confirms that both objects exist under these names, so that not finding them later really
  // means they were removed.
  ASSERT_NE(engine().Find("player"), nullptr);
  ASSERT_NE(engine().Find("Drone"), nullptr);

  menus().ShowUI(game::MenuUI::LoseUI);
  Step(1, playertest::kFrame);
  EXPECT_EQ(engine().Find("player"), nullptr);
  EXPECT_EQ(engine().Find("Drone"), nullptr);
  // The lose screen starts its own sound once the HUD has stopped everything.
  for (const auto& source : audio.audioSourceOncePlay)
    EXPECT_EQ(source->isPlaying(), source->gameObject()->name() == "LoseScreen")
        << source->gameObject()->name();
  for (const auto& source : audio.audioSourceSpeech)
    EXPECT_FALSE(source->isPlaying()) << source->gameObject()->name();
  EXPECT_FALSE(audio.sourceBackGroundIngame->mute);
  EXPECT_FALSE(Shown("Main Camera/Remote"));
  EXPECT_FALSE(Shown("DroneView"));

  // The boost's sequence ended with the HUD: coming back after its 15 s finds it still shown
  // and the button still hidden, and a fresh spawn walks at the normal speed.
  PlayChapter(0);
  // One second longer than the boost lasts, so anything still pending from it would have happened
  // by now.
  Run(16.0);
  EXPECT_FLOAT_EQ(controller().playerMovement->speed, controller().speedPlayer);
  EXPECT_FALSE(Shown("Canvas/GamePlay/Main/Speed")) << "the ended boost never gave its button back";
  EXPECT_FALSE(Shown("Canvas/GamePlay/Main/PanelSpeed")) << "showing the HUD hides the boost panel";
}

// The last case hides the panel and still expects "00:01". As the text read "00:02" before, it
// must have been written while hidden.
TEST_F(HudTest, TheCountdownTextFollowsTheTimeWhetherShownOrNot) {
  LoadGame();
  PlayChapter(0);
  const dw::Text& text = *Object("Canvas/GamePlay/Countdown/Text").GetComponent<dw::Text>();
  const struct {
    bool show;
    float time;
    const char* text;
  } cases[] = {{true, 3.0f, "00:03"}, {true, 2.0f, "00:02"}, {false, 1.0f, "00:01"}};
  for (const auto& c : cases) {
    hud().ShowAdsInGame(c.show, c.time);
    EXPECT_EQ(Shown("Canvas/GamePlay/Countdown"), c.show) << c.text;
    EXPECT_EQ(text.text, c.text);
  }
}

// A line on its own has no time limit, which the 20 seconds show. With a second line given, the
// swap must fall between 5.2 and 5.4 seconds, around the five and a third of the test's name.
TEST_F(HudTest, ASubtitleStaysUntilTheNextAndASecondLineFollowsAfterFiveSecondsAndAThird) {
  LoadGame();
  PlayChapter(0);
  const dw::Text& text = *Object("Canvas/GamePlay/Subtitle/Text").GetComponent<dw::Text>();
  hud().UpdateTextSpeech("一");
  Run(20.0);
  EXPECT_TRUE(Shown("Canvas/GamePlay/Subtitle"));
  EXPECT_EQ(text.text, "一");

  hud().UpdateTextSpeech("二", std::string("三"));
  Run(5.2);
  EXPECT_EQ(text.text, "二");
  Run(0.2);
  EXPECT_EQ(text.text, "三");
  EXPECT_TRUE(Shown("Canvas/GamePlay/Subtitle"));
}

// Kind 1 is the key and must land on the key counter; kinds 2 to 6 share the other target. Each
// round lasts 2.3 seconds, so the single icon has finished before the next pickup uses it again.
TEST_F(HudTest, OnlyTheKeyFliesToTheKeyCounter) {
  LoadGame();
  PlayChapter(0);
  dw::Transform& fly = *Object("Canvas/GamePlay/Fly").transform();
  for (int kind = 1; kind <= 6; ++kind) {
    hud().ControlItemPickUp(kind);
    // The icon has arrived by now but is still shown; the further half second below sees it
    // hidden.
    Run(1.8);
    const std::string target = kind == 1 ? "Canvas/GamePlay/FlyKey" : "Canvas/GamePlay/FlyItem";
    // Local positions can be compared directly because the icon and both targets are children of
    // the same HUD object.
    const dw::Vec3 end = Object(target).transform()->localPosition();
    EXPECT_NEAR(fly.localPosition().x, end.x, 0.5f) << kind;
    EXPECT_NEAR(fly.localPosition().y, end.y, 0.5f) << kind;
    Run(0.5);
    EXPECT_FALSE(Shown("Canvas/GamePlay/Fly")) << "the icon goes once it has landed";
  }
}

TEST_F(HudTest, ATapInTheSuggestionsFirstSecondDoesNotCloseIt) {
  LoadGame();
  PlayChapter(0);
  ASSERT_TRUE(Shown("Canvas/GamePlay/Suggest")) << "offered while no chapter is won";
  const dw::Vec2 elsewhere{100.0f, 600.0f};
  // Press and release are fed in separate frames, so the UI sees the button go down and come up.
  auto tap = [&] {
    input().FeedMouseMove(elsewhere);
    input().FeedMouseButton(0, true);
    Step(1, playertest::kFrame);
    input().FeedMouseButton(0, false);
    Step(1, playertest::kFrame);
  };
  Run(0.8);
  tap();
  EXPECT_TRUE(Shown("Canvas/GamePlay/Suggest"));
  Run(0.3);
  tap();
  EXPECT_FALSE(Shown("Canvas/GamePlay/Suggest"));
  EXPECT_TRUE(hud().clickTutorial);

  // Once a chapter is won it is not offered at all.
  Prefs::LEVEL(1);
  // The popup is decided on when the HUD is entered, so the test goes home and starts a chapter
  // again for the stored win to count.
  menus().ShowUI(game::MenuUI::HomeUI);
  PlayChapter(1);
  EXPECT_FALSE(Shown("Canvas/GamePlay/Suggest"));
}

}  // namespace
