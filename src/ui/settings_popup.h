#pragma once
// SettingsPopup: music, sound and look sensitivity, opened from the home screen.

#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
#include "ui/ui_control.h"

namespace game {

class SettingsPopup : public UIControl {
  DW_COMPONENT(SettingsPopup, UIControl)
 public:
  /// Look sensitivity.
  dw::Ref<dw::Slider> sliderSensitivity;
  /// Shown while music is on.
  dw::Ref<dw::SceneObject> objMusic;
  /// Shown while sounds are on.
  dw::Ref<dw::SceneObject> objSound;
  /// True while music is switched off.
  bool checkOnMusic = false;
  /// True while sounds are switched off.
  bool checkOnSound = false;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("sliderSensitivity", sliderSensitivity);
    v("objMusic", objMusic);
    v("objSound", objSound);
    v("checkOnMusic", checkOnMusic);
    v("checkOnSound", checkOnSound);
  }

  /// Music toggle.
  void SettingsMusic();
  /// Sound toggle.
  void SettingsSound();
  /// Close button.
  void HideSettings();
};

}  // namespace game
