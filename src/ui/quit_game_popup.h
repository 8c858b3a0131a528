#pragma once
// QuitGamePopup: confirms leaving the application; a panel of the home screen.

#include "ui/ui_control.h"

namespace game {

class QuitGamePopup : public UIControl {
  DW_COMPONENT(QuitGamePopup, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// Confirm button: quits the application.
  void QuitGame();
  /// Cancel button: slides the panel away and closes the popup.
  void BackToHome();
};

}  // namespace game
