#pragma once
// QuitGamePopup: the confirmation of leaving the application, a panel of the home screen.

#include "ui/ui_control.h"

namespace game {

class QuitGamePopup : public UIControl {
  DW_COMPONENT(QuitGamePopup, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// The confirm button: click, then the application quits.
  void QuitGame();
  /// The cancel button: click, the panel slides up to (0, 850, 0) in 0.3 s, then the popup hides.
  void BackToHome();
  /// The panel back in its place.
  void OnEnable() override;
};

}  // namespace game
