// The settings of our own beyond music, sound and sensitivity: their untouched values play the
// game as it always played, each one reaches what it changes, and they survive a restart. Also
// the key remapping of the settings popup and the tutorial's typewriter.

#include <gmock/gmock.h>

#include <string>

#include "core/game_manager.h"
#include "core/game_settings.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "game_scene_fixture.h"
#include "platform/app/input_bindings.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/virtual_camera.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/game_play_ui.h"
#include "ui/settings_popup.h"
#include "ui/typewritter_effect_new.h"
#include "world/camera_shake.h"

namespace {

using game::GameSettings;
using game::PopupUI;

// Reaches the settings popup and the text of labels by path. The tests change settings through the
// popup's buttons or through GameSettings, then look at what the game does with them.
class SettingsTest : public uitest::GameSceneTest {
 protected:
  game::SettingsPopup& settings() { return *popups().settingsPopup; }
  std::string Label(const std::string& path) { return Object(path).GetComponent<dw::Text>()->text; }
};

TEST_F(SettingsTest, UntouchedSettingsPlayAsBeforeAndTheFrameCapFollowsTheManagersStart) {
  LoadGame();
  EXPECT_FALSE(GameSettings::InvertLookY());
  EXPECT_EQ(GameSettings::FieldOfView(), 0.0f) << "the camera's authored field of view";
  EXPECT_TRUE(GameSettings::CameraShake());
  EXPECT_EQ(GameSettings::SubtitleScale(), 1.0f);
  EXPECT_FALSE(GameSettings::EnglishSubtitles());
  EXPECT_EQ(dw::Time::targetFrameRate, 60);
  EXPECT_FALSE(dw::Screen::fullScreen);
  // Stored values are clamped to what the popup offers.
  GameSettings::FieldOfView(140.0f);
  EXPECT_EQ(GameSettings::FieldOfView(), GameSettings::kMaxFieldOfView);
  GameSettings::SubtitleScale(0.1f);
  EXPECT_EQ(GameSettings::SubtitleScale(), GameSettings::kMinSubtitleScale);
  // The stored cap replaces the 60 the game manager sets before its first frame.
  GameSettings::FrameCap(144);
  // Start is called by hand, so the manager sets its frame rate again, this time with a cap of 144
  // already stored.
  game::GameManager::ins->Start();
  EXPECT_EQ(dw::Time::targetFrameRate, 144);
}

TEST_F(SettingsTest, TheToggleButtonsCycleTheirSettingsAndSayWhatIsOn) {
  LoadGame();
  popups().ShowPopup(PopupUI::Settings);
  Step(1, playertest::kFrame);
  struct Case {
    const char* button;
    const char* label;
    // True when the setting is away from its untouched value, not simply when it is on. Camera
    // shake starts switched on, so its row is negated, and that lets the loop expect false first
    // in each row.
    std::function<bool()> on;
  };
  const Case cases[] = {
      {"InvertLook", "Canvas/Settings/Panel/InvertLook/Label", [] { return GameSettings::InvertLookY(); }},
      {"Shake", "Canvas/Settings/Panel/Shake/Label", [] { return !GameSettings::CameraShake(); }},
      {"Language", "Canvas/Settings/Panel/Language/Label", [] { return GameSettings::EnglishSubtitles(); }},
      {"Fullscreen", "Canvas/Settings/Panel/Fullscreen/Label", [] { return dw::Screen::fullScreen; }},
  };
  // Two taps bring a setting and its label back to where they began, so one row leaves nothing
  // behind for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string before = Label(c.label);
    EXPECT_FALSE(c.on());
    Tap(std::string("Canvas/Settings/Panel/") + c.button);
    EXPECT_TRUE(c.on());
    EXPECT_NE(Label(c.label), before);
    Tap(std::string("Canvas/Settings/Panel/") + c.button);
    EXPECT_FALSE(c.on());
    EXPECT_EQ(Label(c.label), before);
  }
  // The cycle starts at the untouched 60: the first tap gives 120, then come 144, -1 and 30, and
  // the fifth tap is back at 60.
  for (int expected : {120, 144, -1, 30, 60}) {
    Tap("Canvas/Settings/Panel/FrameCap");
    EXPECT_EQ(dw::Time::targetFrameRate, expected);
  }
}

TEST_F(SettingsTest, InvertedLookFieldOfViewAndShakeReachThePlayersView) {
  LoadGame();
  PlayChapter(0);
  Run(0.2);
  game::SetCamControl& cam = look();
  // Feeds a vertical drag of 5 straight into the look and returns how far the pitch moved. The
  // drag is cleared afterwards so that later frames do not go on turning the view. No frame runs
  // between the two calls below, so both use the same frame time and can be compared exactly.
  auto pitchStep = [&] {
    const float before = cam.tempCamTarget.x;
    cam.touchField->TouchDist = dw::Vec2(0.0f, 5.0f);
    cam.PlayerRotation();
    cam.touchField->TouchDist = dw::Vec2(0.0f);
    return cam.tempCamTarget.x - before;
  };
  const float normal = pitchStep();
  // With a step of 0 the inverted step would equal its negative whatever the setting did, so the
  // comparison needs a real movement.
  ASSERT_NE(normal, 0.0f);
  GameSettings::InvertLookY(true);
  EXPECT_FLOAT_EQ(pitchStep(), -normal);
  GameSettings::InvertLookY(false);

  auto* view = player()->gameObject()->GetComponentInChildren<dw::VirtualCamera>(true);
  ASSERT_NE(view, nullptr);
  const float authored = view->fieldOfView;
  GameSettings::FieldOfView(90.0f);
  Step(1, playertest::kFrame);
  EXPECT_FLOAT_EQ(view->fieldOfView, 90.0f);
  // 0 is the value an untouched setting reads as. It is no angle but means the camera's own field
  // of view, so the next frame has to bring the authored value back.
  game::Prefs::SAVE_FIELDOFVIEW(0.0f);
  Step(1, playertest::kFrame);
  EXPECT_FLOAT_EQ(view->fieldOfView, authored);

  // A new object starts without rotation, so any shake shows as a difference from the identity
  // quaternion, whose w comes first: (1, 0, 0, 0).
  dw::SceneObject* pivot = engine().CreateObject("ShakePivot");
  auto* shake = pivot->AddComponent<game::CameraShake>();
  shake->shake = pivot->transform();
  GameSettings::CameraShake(false);
  shake->ShakeCamera();
  Run(0.3);
  EXPECT_EQ(pivot->transform()->localRotation(), dw::Quat(1, 0, 0, 0)) << "no shake while switched off";
  GameSettings::CameraShake(true);
  shake->ShakeCamera();
  // The rotation is read 0.3 s into the shake and must still be off its rest then. A shake
  // shortened to end at rest before that would fail here.
  Run(0.3);
  EXPECT_NE(pivot->transform()->localRotation(), dw::Quat(1, 0, 0, 0));
}

TEST_F(SettingsTest, SubtitlesComeInTheChosenLanguageAndSize) {
  LoadGame();
  PlayChapter(0);
  game::GamePlayUI& hud = *menus().gamePlay;
  dw::Text& label = *Object("Canvas/GamePlay/Subtitle/Text").GetComponent<dw::Text>();
  const std::string chinese = "这个地方需要打扫";
  hud.UpdateTextSpeech(chinese);
  EXPECT_EQ(label.text, chinese);
  // Read while the scale is still 1, as the base for the expected size. The product is rounded,
  // not cut: an authored 30 would give 45, and 25 would give 37.5 and so 38.
  const int authored = label.fontSize;
  GameSettings::EnglishSubtitles(true);
  GameSettings::SubtitleScale(1.5f);
  // The same Chinese line is sent again after the settings change. The Chinese text is what
  // callers pass, and the English wording is found from it.
  hud.UpdateTextSpeech(chinese);
  EXPECT_EQ(label.text, game::PreConsts::TEXT_SPEECH_THISPLACENEEDSTOBECLEANED);
  EXPECT_EQ(label.fontSize, static_cast<int>(std::lround(authored * 1.5f)));
  hud.UpdateTextSpeech("一行没有英文的字幕");
  EXPECT_EQ(label.text, "一行没有英文的字幕") << "a line without English wording stays as it is";
}

TEST_F(SettingsTest, ARemappedJumpKeyJumpsAndBackspaceCancelsARemap) {
  LoadGame();
  PlayChapter(0);
  Run(0.5);
  popups().ShowPopup(PopupUI::Settings);
  Step(1, playertest::kFrame);
  Tap("Canvas/Settings/Panel/KeyJump");
  ASSERT_TRUE(settings().IsRemapping());
  // Backspace ends the remap without being taken as the new key, so slot 0 of Jump must still hold
  // its default binding.
  Key(dw::Key::Backspace, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::Backspace, false);
  EXPECT_FALSE(settings().IsRemapping());
  EXPECT_EQ(actions().binding(dw::BindTarget::Jump, 0),
            dw::ActionMap::DefaultBinding(dw::BindTarget::Jump, 0));

  Tap("Canvas/Settings/Panel/KeyJump");
  Key(dw::Key::J, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::J, false);
  Step(1, playertest::kFrame);
  EXPECT_FALSE(settings().IsRemapping());
  EXPECT_EQ(actions().binding(dw::BindTarget::Jump, 0), dw::InputBinding::OfKey(dw::Key::J));
  EXPECT_EQ(Label("Canvas/Settings/Panel/KeyJump/Label"), "J");
  // The popup is closed and gameplay input switched on before J is pressed again, so this press is
  // a jump and not another answer to the popup. The jump is recognised by its sound in the audio
  // trace.
  popups().ShowPopup(PopupUI::None);
  actions().SetGameplay(true);
  CaptureTrace("audio");
  Key(dw::Key::J, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::J, false);
  Step(1, playertest::kFrame);
  EXPECT_EQ(Plays("Jump"), 1) << "J jumps";
}

TEST_F(SettingsTest, TheSettingsSurviveARestart) {
  LoadGame();
  // Each value differs from what the setting reads when untouched, so one that never reached the
  // file cannot pass by falling back to its default.
  GameSettings::InvertLookY(true);
  GameSettings::FieldOfView(75.0f);
  GameSettings::CameraShake(false);
  GameSettings::SubtitleScale(1.25f);
  GameSettings::EnglishSubtitles(true);
  GameSettings::Fullscreen(true);
  GameSettings::FrameCap(30);
  Step(1, playertest::kFrame);
  // Writing goes through a separate writer, so the test waits for it before opening the folder
  // again. The second store then reads what is on disk, not what the current one holds in memory.
  dw::PreferenceStore::Current().WaitForWriter();
  dw::PreferenceStore reopened(dataDir_);
  using P = game::PreConsts;
  EXPECT_EQ(reopened.GetInt(P::SAVE_INVERTLOOKY), 1);
  EXPECT_EQ(reopened.GetFloat(P::SAVE_FIELDOFVIEW), 75.0f);
  // Stored the other way round from the setting: CameraShake(false) is written as 1.
  EXPECT_EQ(reopened.GetInt(P::SAVE_SHAKEOFF), 1);
  EXPECT_EQ(reopened.GetFloat(P::SAVE_SUBTITLESIZE), 1.25f);
  EXPECT_EQ(reopened.GetInt(P::SAVE_SUBTITLEENGLISH), 1);
  EXPECT_EQ(reopened.GetInt(P::SAVE_FULLSCREEN), 1);
  EXPECT_EQ(reopened.GetInt(P::SAVE_FRAMECAP), 30);
  // This is a static that outlives the test, and other tests here expect to start with it false.
  dw::Screen::fullScreen = false;
}

// The sensitivity slider dragged over several frames and a look key remapped on the popup both
// reach prefs.sqlite: the slider's last value once it holds still, the key at once.
TEST_F(SettingsTest, TheDraggedSensitivityAndARemappedLookKeyReachTheFile) {
  LoadGame();
  dw::ConnectBindingsToPreferences(actions(), dw::PreferenceStore::Current());  // as the runner does
  popups().ShowPopup(PopupUI::Settings);
  Step(1, playertest::kFrame);
  dw::Slider* slider = settings().sliderSensitivity;
  ASSERT_NE(slider, nullptr);
  // A drag is played as one new value per frame. The preference must follow in the same frame,
  // although the file only needs the last value, 0.8.
  for (float v : {0.6f, 0.7f, 0.8f}) {
    slider->SetValue(v);
    Step(1, playertest::kFrame);
    EXPECT_EQ(game::Prefs::SAVESENDITIVITY(), v) << "the look reads the slider at once";
  }
  // A frame in which the slider does not move, which is what marks the drag as finished.
  Step(1, playertest::kFrame);
  Tap("Canvas/Settings/Panel/KeyLookUp");
  ASSERT_TRUE(settings().IsRemapping());
  Key(dw::Key::U, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::U, false);
  Step(1, playertest::kFrame);
  EXPECT_EQ(Label("Canvas/Settings/Panel/KeyLookUp/Label"), "U");
  dw::PreferenceStore::Current().WaitForWriter();
  dw::PreferenceStore reopened(dataDir_);
  EXPECT_EQ(reopened.GetFloat(game::PreConsts::SAVE_SENSITIVITY), 0.8f);
  EXPECT_EQ(reopened.GetInt("input.LookUp"), dw::InputBinding::OfKey(dw::Key::U).Encode());
}

class TypewriterTest : public uitest::GameSceneTest {
 protected:
  // The fields are filled right after the component is added and before a frame is stepped, so the
  // writer's first frame already finds its text, interval and label.
  game::TypewritterEffectNew& Writer(const std::string& text, float interval) {
    dw::SceneObject* o = engine().CreateObject("Typewriter");
    auto* label = o->AddComponent<dw::Text>();
    auto* writer = o->AddComponent<game::TypewritterEffectNew>();
    writer->m_text = text;
    writer->m_characterInterval = interval;
    writer->m_label = label;
    return *writer;
  }
};

TEST_F(TypewriterTest, TwentyCharactersASecondOfGameTimeAndNoneWhilePaused) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "字";  // three bytes each: characters count, not bytes
  game::TypewritterEffectNew& w = Writer(line, 0.05f);
  Step(1, playertest::kFrame);
  // An interval of 0.05 s makes 20 characters a second, so one second shows about half of the 40.
  // The line has to be unfinished here, or standing still during the pause would prove nothing.
  Run(1.0);
  const size_t shown = w.m_partialText.size() / 3;
  EXPECT_NEAR(static_cast<double>(shown), 20.0, 1.0);
  EXPECT_EQ(w.m_partialText, line.substr(0, shown * 3)) << "whole characters only";
  dw::Time::timeScale = 0.0f;
  Run(1.0);
  EXPECT_EQ(w.m_partialText.size() / 3, shown) << "stands still while paused";
  dw::Time::timeScale = 1.0f;
  // The 20 or so characters left need about one second, so two seconds finish the line with time
  // to spare.
  Run(2.0);
  EXPECT_EQ(w.m_partialText, line);
  EXPECT_EQ(w.m_label->text, line);
}

TEST_F(TypewriterTest, ACharacterOutsideTheBasicPlaneComesOutWhole) {
  game::TypewritterEffectNew& w = Writer("a\xF0\x9F\x9A\x81z", 0.1f);  // a, a helicopter, z
  Step(1, playertest::kFrame);
  // At 0.1 s a character, 0.21 s is enough for two and too short for the third. The second takes
  // four bytes, so a writer that went byte by byte would show a broken piece of it.
  Run(0.21);
  EXPECT_EQ(w.m_partialText, "a\xF0\x9F\x9A\x81");
}

}  // namespace
