#include "ui/win_ui.h"

#include "core/not_built_yet.h"

namespace game {

void WinUI::Rewards() { NotBuiltYet("WinUI.Rewards"); }
void WinUI::ShowRewardsX2Coin() { NotBuiltYet("WinUI.ShowRewardsX2Coin"); }
void WinUI::NoThanks() { NotBuiltYet("WinUI.NoThanks"); }

}  // namespace game
