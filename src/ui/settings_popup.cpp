/*
 * Keeps the popup's controls, its cached state and the stored settings in step. OnEnable fills
 * everything from Prefs and GameSettings; after that the desktop toggles write their setting and
 * redraw through ShowToggles, while Update polls the sliders for movement. A key remap spans
 * several frames: Remap stores the awaited action in remapTarget_, and Update hands control to
 * TakeRemapKey until a key, a cancel, a reset or closing the popup sets it back to -1.
 */
#include "ui/settings_popup.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "ui/popup_manager.h"
#include "ui/result_screen.h"
#include "ui/ui_helpers.h"

namespace game {

namespace {
// The order is the order NextFrameCap steps through. -1 means no cap, and ShowToggles labels it so
// because it is not above zero.
constexpr std::array kFrameCaps{30, 60, 120, 144, -1};

// Assigns only when the text differs, so frequent redraws leave an unchanged label untouched. An
// empty reference is skipped, which is what makes each label optional.
void SetLabel(const dw::Ref<dw::Text>& label, std::string_view text) {
  if (dw::Text* t = label; t && t->text != text) t->text = std::string(text);
}

const char* OnOff(bool on) { return on ? "开 On" : "关 Off"; }

/// The field of view the view has while the setting is left alone.
float AuthoredFieldOfView() {
  if (GameController* controller = GameController::ins)
    if (dw::CameraBlender* blender = controller->cameraBlender)
      if (auto* camera = blender->gameObject()->GetComponent<dw::Camera>()) return camera->fieldOfView;
  // Reached when the controller, its blender or the camera is missing, so the slider still gets a
  // starting value.
  return GameSettings::kMinFieldOfView;
}

/// Keys a remap never takes: they belong to the window (F3, F11, F12), pause the game behind the
/// popup (Escape) or cancel the remap (Backspace).
bool Reserved(dw::Key key) {
  return key == dw::Key::Escape || key == dw::Key::Backspace || key == dw::Key::F3 || key == dw::Key::F11 ||
         key == dw::Key::F12;
}
}  // namespace

void SettingsPopup::OnEnable() {
  // Any nonzero volume counts as on. checkOnMusic is true while music is on and objMusic is shown
  // while it is off; SettingsMusic decides by this flag and does not read the volume again.
  if (Prefs::SAVEVOLUMEMUSIC() != 0.0f) {
    SetActiveIf(objMusic, false);
    checkOnMusic = true;
  } else {
    SetActiveIf(objMusic, true);
    checkOnMusic = false;
  }
  if (Prefs::SAVEVOLUMESOUND() != 0.0f) {
    SetActiveIf(objSound, false);
    checkOnSound = true;
  } else {
    SetActiveIf(objSound, true);
    checkOnSound = false;
  }
  if (dw::Slider* s = sliderSensitivity) s->SetValueWithoutNotify(Prefs::SAVESENDITIVITY());
  // Closing through HideSettings scales this panel away, so full size has to be restored for the
  // next showing.
  if (dw::Transform* panel = objectMain) panel->SetLocalScale(dw::Vec3(1.0f));
  if (dw::Slider* s = sliderFieldOfView) {
    const float chosen = GameSettings::FieldOfView();
    // A stored value of zero or less means no choice was made; the slider then starts at the
    // camera's own angle.
    s->SetValueWithoutNotify(chosen > 0.0f ? chosen : AuthoredFieldOfView());
    // Read back from the slider rather than copied from the setting, so a value the slider may
    // have adjusted is not mistaken by Update for a move.
    shownFieldOfView_ = s->value();
  }
  if (dw::Slider* s = sliderSubtitleSize) {
    s->SetValueWithoutNotify(GameSettings::SubtitleScale());
    shownSubtitleSize_ = s->value();
  }
  // A remap left pending by an earlier showing must not swallow the first key pressed in this one.
  remapTarget_ = -1;
  ShowToggles();
  ShowBindings();
}

void SettingsPopup::Update() {
  // Written every frame, so the look follows the slider at once; the file takes the value once
  // the slider holds still rather than on every frame of a drag.
  if (dw::Slider* s = sliderSensitivity) Prefs::SAVESENDITIVITYSettled(s->value());
  // Only a move stores a value. Opening the popup without touching this slider leaves the field of
  // view unset, and its label goes on saying Default.
  if (dw::Slider* s = sliderFieldOfView; s && s->value() != shownFieldOfView_) {
    shownFieldOfView_ = s->value();
    GameSettings::FieldOfView(shownFieldOfView_);
    ShowToggles();
  }
  if (dw::Slider* s = sliderSubtitleSize; s && s->value() != shownSubtitleSize_) {
    shownSubtitleSize_ = s->value();
    GameSettings::SubtitleScale(shownSubtitleSize_);
    ShowToggles();
  }
  if (IsRemapping()) TakeRemapKey();
}

void SettingsPopup::SettingsMusic() {
  ResultClick();
  AudioManager* audio = AudioManager::ins;
  // With music on, a press shows objMusic, clears the flag, stores 0 and passes 0 to the audio
  // manager; the next press reverses all four. The preference is stored even when there is no
  // audio manager.
  if (checkOnMusic) {
    SetActiveIf(objMusic, true);
    checkOnMusic = false;
    Prefs::SAVEVOLUMEMUSIC(0.0f);
    if (audio) audio->SettingsMusic(0);
  } else {
    SetActiveIf(objMusic, false);
    checkOnMusic = true;
    Prefs::SAVEVOLUMEMUSIC(1.0f);
    if (audio) audio->SettingsMusic(1);
  }
}

void SettingsPopup::SettingsSound() {
  ResultClick();
  AudioManager* audio = AudioManager::ins;
  if (checkOnSound) {
    SetActiveIf(objSound, true);
    checkOnSound = false;
    Prefs::SAVEVOLUMESOUND(0.0f);
    if (audio) audio->SettingsSound(0);
  } else {
    SetActiveIf(objSound, false);
    checkOnSound = true;
    Prefs::SAVEVOLUMESOUND(1.0f);
    if (audio) audio->SettingsSound(1);
  }
}

void SettingsPopup::HideSettings() {
  ResultClick();
  // The prompt may stay on its label here, since OnEnable rewrites the binding labels at the next
  // showing.
  remapTarget_ = -1;
  ClosePopupAnimated(objectMain, gameObject());
  // Opened from the pause popup: the game behind is still stopped, so the pause popup returns.
  GameController* controller = GameController::ins;
  if (controller && controller->inGame)
    if (PopupManager* popups = PopupManager::ins) popups->ShowPopup(PopupUI::Pause);
}

void SettingsPopup::ToggleInvertLook() {
  ResultClick();
  GameSettings::InvertLookY(!GameSettings::InvertLookY());
  ShowToggles();
}

void SettingsPopup::ToggleShake() {
  ResultClick();
  GameSettings::CameraShake(!GameSettings::CameraShake());
  ShowToggles();
}

void SettingsPopup::ToggleSubtitleLanguage() {
  ResultClick();
  GameSettings::EnglishSubtitles(!GameSettings::EnglishSubtitles());
  ShowToggles();
}

void SettingsPopup::ToggleFullscreen() {
  ResultClick();
  GameSettings::Fullscreen(!GameSettings::Fullscreen());
  ShowToggles();
}

void SettingsPopup::NextFrameCap() {
  ResultClick();
  const int now = GameSettings::FrameCap();
  // A stored cap that is not in the list matches nothing, so the cycle restarts at 30. Otherwise
  // 60 at index 1 gives (1 + 1) % 5 = 2, which is 120, and -1 at index 4 wraps to 0, which is 30.
  size_t next = 0;
  for (size_t i = 0; i < kFrameCaps.size(); ++i)
    if (kFrameCaps[i] == now) next = (i + 1) % kFrameCaps.size();
  GameSettings::FrameCap(kFrameCaps[next]);
  ShowToggles();
}

void SettingsPopup::Remap(const std::string& target) {
  ResultClick();
  dw::BindTarget t;
  // An unknown name returns before remapTarget_ is touched, so a remap already awaited stays
  // pending.
  if (!dw::BindTargetFromName(target, t)) {
    dw::Log("{}: Remap: \"{}\" is no action that can be remapped", name(), target);
    return;
  }
  // Must come before the prompt is written: it restores the label of a remap that was still
  // waiting, so only one row asks for a key.
  ShowBindings();
  remapTarget_ = static_cast<int>(t);
  remapFrame_ = dw::Time::frameCount;
  const auto index = static_cast<size_t>(remapTarget_);
  // The remap is already armed at this point and works without a label for its action.
  if (index < txtBindings.size()) SetLabel(txtBindings[index], "按键… Press a key");
}

void SettingsPopup::ResetBindings() {
  ResultClick();
  remapTarget_ = -1;
  if (dw::ActionMap* actions = dw::ActionMap::Current()) actions->ResetToDefaults();
  ShowBindings();
}

void SettingsPopup::TakeRemapKey() {
  // The key or click that asked for the remap is not the answer.
  if (dw::Time::frameCount == remapFrame_) return;
  // Tested ahead of the scan below, which passes over Backspace as a reserved key.
  if (dw::Input::GetKeyDown(dw::Key::Backspace)) {
    remapTarget_ = -1;
    ShowBindings();
    return;
  }
  // Takes the first key in code order that went down this frame, so of two keys pressed together
  // the lower code wins. A reserved key is passed over and the remap keeps waiting.
  for (int k = 0; k < static_cast<int>(dw::Key::Count); ++k) {
    const auto key = static_cast<dw::Key>(k);
    if (Reserved(key) || !dw::Input::GetKeyDown(key)) continue;
    // Slot 0 is also the slot ShowBindings reads, so the new key appears at once. Without an
    // action map the remap ends with nothing bound.
    if (dw::ActionMap* actions = dw::ActionMap::Current())
      actions->Bind(static_cast<dw::BindTarget>(remapTarget_), 0, dw::InputBinding::OfKey(key));
    remapTarget_ = -1;
    ShowBindings();
    return;
  }
}

void SettingsPopup::ShowToggles() {
  SetLabel(txtInvertLook, OnOff(GameSettings::InvertLookY()));
  SetLabel(txtShake, OnOff(GameSettings::CameraShake()));
  SetLabel(txtLanguage, GameSettings::EnglishSubtitles() ? "English" : "中文");
  SetLabel(txtFullscreen, OnOff(GameSettings::Fullscreen()));
  const int cap = GameSettings::FrameCap();
  SetLabel(txtFrameCap, cap > 0 ? fmt::format("{} FPS", cap) : std::string("无限 None"));
  if (dw::Text* t = txtFieldOfView) {
    const float chosen = GameSettings::FieldOfView();
    // Shown without decimals: 72.4 reads as 72°.
    const std::string text = chosen > 0.0f ? fmt::format("{:.0f}°", chosen) : std::string("默认 Default");
    if (t->text != text) t->text = text;
  }
  if (txtSubtitleSize)
    SetLabel(txtSubtitleSize, fmt::format("{:.0f}%", GameSettings::SubtitleScale() * 100.0f));
}

void SettingsPopup::ShowBindings() {
  const dw::ActionMap* actions = dw::ActionMap::Current();
  // Bounded by both counts, so a scene may author fewer labels than there are actions, and surplus
  // labels are left alone.
  for (size_t i = 0; i < txtBindings.size() && i < static_cast<size_t>(dw::BindTarget::Count); ++i) {
    const dw::InputBinding b =
        actions ? actions->binding(static_cast<dw::BindTarget>(i), 0) : dw::InputBinding{};
    std::string_view label = "—";
    // A first binding on another device than the keyboard keeps the dash.
    if (b.device == dw::InputBinding::Device::Key) label = dw::KeyName(static_cast<dw::Key>(b.code));
    SetLabel(txtBindings[i], label);
  }
}

}  // namespace game
