#include "ui/lose_ui.h"

namespace game {

void LoseUI::Revive() {}
void LoseUI::ShowRewardsRevive() {}
void LoseUI::NoThanks() {}

}  // namespace game
