#include "ui/lose_ui.h"

#include "core/not_built_yet.h"

namespace game {

void LoseUI::Revive() { NotBuiltYet("LoseUI.Revive"); }
void LoseUI::ShowRewardsRevive() { NotBuiltYet("LoseUI.ShowRewardsRevive"); }
void LoseUI::NoThanks() { NotBuiltYet("LoseUI.NoThanks"); }

}  // namespace game
