#pragma once
// SettingsPopup: music, sound and look sensitivity, opened from the home screen. Its operations
// are not built yet: each logs one line the first time it is called.

#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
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

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("sliderSensitivity", sliderSensitivity);
    v("objMusic", objMusic);
    v("objSound", objSound);
    v("checkOnMusic", checkOnMusic);
    v("checkOnSound", checkOnSound);
  }

  /// The music toggle.
  void SettingsMusic();
  /// The sound toggle.
  void SettingsSound();
  /// The close button.
  void HideSettings();
};

}  // namespace game
