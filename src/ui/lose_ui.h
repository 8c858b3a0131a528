#pragma once
// LoseUI: the lose screen; revives for a rewarded video or goes home.

#include "ui/ui_control.h"

namespace game {

class LoseUI : public UIControl {
  DW_COMPONENT(LoseUI, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// Revive button: revives after a rewarded video (at once with ads off).
  void Revive();
  /// The revive itself: HUD back on, player at the current checkpoint.
  void ShowRewardsRevive();
  /// Decline button: drops the map and goes home.
  void NoThanks();
};

}  // namespace game
