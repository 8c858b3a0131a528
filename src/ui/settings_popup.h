#pragma once
// SettingsPopup: music, sound and look sensitivity, opened from the home screen (and from the
// pause popup). It also holds the desktop settings of GameSettings (inverted look, field of view,
// camera shake, subtitle size and language, full screen, frame cap) and the remapping of the
// action map's keys. Every field below checkOnSound is optional: a setting without its control
// in the scene is simply not offered.

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui_control.h"

namespace game {

class SettingsPopup : public UIControl {
  DW_COMPONENT(SettingsPopup, UIControl)
 public:
  /// Look sensitivity.
  dw::Ref<dw::Slider> sliderSensitivity;
  /// The music-on indicator.
  dw::Ref<dw::SceneObject> objMusic;
  /// The sound-on indicator.
  dw::Ref<dw::SceneObject> objSound;
  /// True while music is switched off.
  bool checkOnMusic = false;
  /// True while sounds are switched off.
  bool checkOnSound = false;
  /// Field of view in degrees; moving it replaces the authored one.
  dw::Ref<dw::Slider> sliderFieldOfView;
  /// Subtitle size as a factor of the authored size.
  dw::Ref<dw::Slider> sliderSubtitleSize;
  /// Labels that show each setting's state.
  dw::Ref<dw::Text> txtInvertLook;
  dw::Ref<dw::Text> txtShake;
  dw::Ref<dw::Text> txtLanguage;
  dw::Ref<dw::Text> txtFullscreen;
  dw::Ref<dw::Text> txtFrameCap;
  dw::Ref<dw::Text> txtFieldOfView;
  dw::Ref<dw::Text> txtSubtitleSize;
  /// The key of each remappable action, index = dw::BindTarget value (Jump, Use, Drone, Pause,
  /// MoveForward, MoveBack, MoveLeft, MoveRight, LookLeft, LookRight, LookUp, LookDown).
  std::vector<dw::Ref<dw::Text>> txtBindings;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("sliderSensitivity", sliderSensitivity);
    v("objMusic", objMusic);
    v("objSound", objSound);
    v("checkOnMusic", checkOnMusic);
    v("checkOnSound", checkOnSound);
    v("sliderFieldOfView", sliderFieldOfView);
    v("sliderSubtitleSize", sliderSubtitleSize);
    v("txtInvertLook", txtInvertLook);
    v("txtShake", txtShake);
    v("txtLanguage", txtLanguage);
    v("txtFullscreen", txtFullscreen);
    v("txtFrameCap", txtFrameCap);
    v("txtFieldOfView", txtFieldOfView);
    v("txtSubtitleSize", txtSubtitleSize);
    v("txtBindings", txtBindings);
  }

  /// The music toggle: click, then music switched on when it was off (Save_VolumeMusic 0) or off
  /// when it was on (1), with the music sources muted or unmuted at once.
  void SettingsMusic();
  /// The sound toggle, the same with the effect sources and Save_VolumeSound.
  void SettingsSound();
  /// The close button: click, the panel scaled away, then the popup hidden; during play the
  /// pause popup comes back.
  void HideSettings();
  /// Click; inverted look on or off.
  void ToggleInvertLook();
  /// Click; camera shakes on or off.
  void ToggleShake();
  /// Click; subtitles in English or Chinese.
  void ToggleSubtitleLanguage();
  /// Click; full screen or a window.
  void ToggleFullscreen();
  /// Click; the next frame cap of 30, 60, 120, 144 and none.
  void NextFrameCap();
  /// Click; the next key pressed becomes the first key of action `target` ("Jump",
  /// "MoveForward", "LookUp", ...); Backspace cancels, and Escape, F3, F11 and F12 are never taken. An
  /// unknown target writes one log line.
  void Remap(const std::string& target);
  /// Click; every binding back to its default.
  void ResetBindings();
  /// True while a key is awaited for a remap.
  bool IsRemapping() const { return remapTarget_ >= 0; }

  /// The toggles and sliders read from the preferences.
  void OnEnable() override;
  /// Writes the sensitivity slider to Save_Sensitivity, and the other sliders once moved; takes
  /// the awaited key of a remap.
  void Update() override;

 private:
  void ShowToggles();
  void ShowBindings();
  void TakeRemapKey();
  int remapTarget_ = -1;
  long long remapFrame_ = 0;
  float shownFieldOfView_ = 0.0f;
  float shownSubtitleSize_ = 0.0f;
};

}  // namespace game
