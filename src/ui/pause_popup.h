#pragma once
// PausePopup: the popup of the HUD's pause button. While it is open the pause button is disabled
// and shows image 0; the game stops 0.31 s after it opened, and only Hide and BackToHome set the
// time scale back to 1.

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/sprite.h"
#include "ui/ui_control.h"

namespace game {

class PausePopup : public UIControl {
  DW_COMPONENT(PausePopup, UIControl)
 public:
  /// Index 0: the HUD pause button's image while the popup is open; index 1: its normal image.
  std::vector<dw::SpriteRef> imgButtonPause;
  /// The HUD's pause button (carries a button and an image).
  dw::Ref<dw::SceneObject> pauseButton;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("imgButtonPause", imgButtonPause);
    v("pauseButton", pauseButton);
  }

  /// The resume button: click, time scale 1, the panel scaled away, then the popup hidden.
  void Hide();
  /// The home button: time scale 1, the popup hidden, click, an interstitial asked for, every
  /// effect stopped, the home screen shown, play over and the map destroyed.
  void BackToHome();

  /// Pause button disabled with image 0, the panel at full size, time scale 0 after 0.31 s.
  void OnEnable() override;
  /// Pause button enabled again with image 1.
  void OnDisable() override;

 private:
  dw::Routine IePause();
  void SetPauseButton(bool enabled, size_t image);
};

}  // namespace game
