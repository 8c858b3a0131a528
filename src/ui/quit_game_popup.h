#pragma once
// QuitGamePopup: the confirmation of leaving the application, a panel of the home screen. Its
// operations are not built yet: each logs one line the first time it is called.

#include "ui/ui_control.h"

namespace game {

class QuitGamePopup : public UIControl {
  DW_COMPONENT(QuitGamePopup, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// The confirm button.
  void QuitGame();
  /// The cancel button.
  void BackToHome();
};

}  // namespace game
