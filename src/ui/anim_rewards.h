#pragma once
// AnimRewards: the reward wheel on the win screen, whose swinging needle points at a multiplier.
// Animation events of the needle report segment values through Rewards; ChooseRewards stops it.

#include "platform/anim/animator.h"
#include "platform/core/component.h"

namespace game {

class AnimRewards : public dw::Component {
  DW_COMPONENT(AnimRewards, dw::Component)
 public:
  /// The wheel's segment value.
  float rewardLimit = 0.0f;
  /// The multiplier the needle points at (2 to 5).
  int rewardReceived = 0;
  /// The needle's animator.
  dw::Ref<dw::Animator> animator;

  template <class V>
  void Fields(V& v) {
    v("rewardLimit", rewardLimit);
    v("rewardReceived", rewardReceived);
    v("animator", animator);
  }

  /// Enables the needle's animator.
  void OnEnable() override;
  /// Animation event: the needle reached segment value `rwLimit`.
  void Rewards(float rwLimit);
  /// Highlight `value` of the win screen's wheel.
  void ShowLightRw(int value);
  /// The stop of the needle.
  void ChooseRewards();
};

}  // namespace game
