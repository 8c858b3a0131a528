#pragma once
// LoseUI: the lose screen, with a revive offer (rewarded video) and a way home.

#include "ui/ui_control.h"

namespace game {

class LoseUI : public UIControl {
  DW_COMPONENT(LoseUI, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// Menu music, light, overlay canvas, the result event and the result sound.
  void OnEnable() override;

  /// The revive button.
  void Revive();
  /// The revive itself.
  void ShowRewardsRevive();
  /// The decline button.
  void NoThanks();
};

}  // namespace game
