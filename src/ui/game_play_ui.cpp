#include "ui/game_play_ui.h"

namespace game {

void GamePlayUI::PauseGame() {}
void GamePlayUI::Jump() {}
void GamePlayUI::RewardsBoost() {}
void GamePlayUI::ChangeDrone() {}
void GamePlayUI::ChangeLocationDron() {}
void GamePlayUI::HideTutorialsMap1() {}
void GamePlayUI::ActiveGamePlay() {}
void GamePlayUI::HidePaperMap1() {}
void GamePlayUI::HideConditionsMap3() {}
void GamePlayUI::Hide() {}
void GamePlayUI::UpdateItemFirst(int) {}
void GamePlayUI::UpdateItemRight(int) {}
void GamePlayUI::UpdateItemRight0s(int) {}
void GamePlayUI::UpdateKeyRight() {}
void GamePlayUI::ControlItemPickUp(int) {}
void GamePlayUI::ControlItemFutileFly(int) {}
void GamePlayUI::UpdateTextConditionNone() {}
void GamePlayUI::SetActiveButtonDrone() {}
void GamePlayUI::UpdateTextSpeech(const std::string&, const std::optional<std::string>&) {}
void GamePlayUI::ShowAdsInGame(bool, float) {}
void GamePlayUI::EndGame() {}
void GamePlayUI::PlayGame() {}

}  // namespace game
