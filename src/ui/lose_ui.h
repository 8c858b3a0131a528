#pragma once
// LoseUI: the lose screen, with a revive offer (rewarded video) and a way home. Its operations
// are not built yet: each logs one line the first time it is called.

#include "ui/ui_control.h"

namespace game {

class LoseUI : public UIControl {
  DW_COMPONENT(LoseUI, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// The revive button.
  void Revive();
  /// The revive itself.
  void ShowRewardsRevive();
  /// The decline button.
  void NoThanks();
};

}  // namespace game
