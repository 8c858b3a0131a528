#include "ui/item_rewards_popup.h"

#include "core/not_built_yet.h"

namespace game {

void ItemRewardsPopup::RewardsItem() { NotBuiltYet("ItemRewardsPopup.RewardsItem"); }
void ItemRewardsPopup::NoThanks() { NotBuiltYet("ItemRewardsPopup.NoThanks"); }
void ItemRewardsPopup::ShowRewardsItem() { NotBuiltYet("ItemRewardsPopup.ShowRewardsItem"); }
void ItemRewardsPopup::HideAndDisplay(bool) { NotBuiltYet("ItemRewardsPopup.HideAndDisplay"); }

}  // namespace game
