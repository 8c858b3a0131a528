#pragma once
// WinUI: the win screen after a chapter that is not the last one: doubles the toys for a
// rewarded video or goes on to the stored chapter.

#include <vector>

#include "platform/core/scene_object.h"
#include "ui/anim_rewards.h"
#include "ui/ui_control.h"

namespace game {

class WinUI : public UIControl {
  DW_COMPONENT(WinUI, UIControl)
 public:
  /// Highlights of the reward wheel's segments, index 0 to 6.
  std::vector<dw::Ref<dw::SceneObject>> rewardsPre;
  /// The reward wheel on this screen.
  dw::Ref<AnimRewards> animRewards;
  /// Editor values; no behaviour reads them.
  float valueRw = 0.0f;
  int rewardReceived = 0;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("rewardsPre", rewardsPre);
    v("animRewards", animRewards);
    v("valueRw", valueRw);
    v("rewardReceived", rewardReceived);
  }

  /// Menu music, light, overlay canvas, the result event and the result sound.
  void OnEnable() override;
  /// The double-reward button (a rewarded video).
  void Rewards();
  /// The double reward itself.
  void ShowRewardsX2Coin();
  /// The decline button.
  void NoThanks();
};

}  // namespace game
