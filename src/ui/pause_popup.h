#pragma once
// PausePopup: the popup of the HUD's pause button. Its operations are not built yet: each logs
// one line the first time it is called.

#include <vector>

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

  /// The resume button.
  void Hide();
  /// The home button.
  void BackToHome();
};

}  // namespace game
