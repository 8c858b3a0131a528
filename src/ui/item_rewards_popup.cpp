#include "ui/item_rewards_popup.h"

namespace game {

void ItemRewardsPopup::RewardsItem() {}
void ItemRewardsPopup::NoThanks() {}
void ItemRewardsPopup::ShowRewardsItem() {}
void ItemRewardsPopup::HideAndDisplay(bool) {}

}  // namespace game
