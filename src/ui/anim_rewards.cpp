#include "ui/anim_rewards.h"

namespace game {

void AnimRewards::Rewards(float) {}
void AnimRewards::ShowLightRw(int) {}
void AnimRewards::ChooseRewards() {}

}  // namespace game
