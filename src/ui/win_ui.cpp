#include "ui/win_ui.h"

namespace game {

void WinUI::Rewards() {}
void WinUI::ShowRewardsX2Coin() {}
void WinUI::NoThanks() {}

}  // namespace game
