#include "ui/anim_rewards.h"

#include "core/not_built_yet.h"

namespace game {

void AnimRewards::Rewards(float) { NotBuiltYet("AnimRewards.Rewards"); }
void AnimRewards::ShowLightRw(int) { NotBuiltYet("AnimRewards.ShowLightRw"); }
void AnimRewards::ChooseRewards() { NotBuiltYet("AnimRewards.ChooseRewards"); }

}  // namespace game
