#include "ui/game_play_ui.h"

#include "core/not_built_yet.h"

namespace game {

void GamePlayUI::PauseGame() { NotBuiltYet("GamePlayUI.PauseGame"); }
void GamePlayUI::Jump() { NotBuiltYet("GamePlayUI.Jump"); }
void GamePlayUI::RewardsBoost() { NotBuiltYet("GamePlayUI.RewardsBoost"); }
void GamePlayUI::ChangeDrone() { NotBuiltYet("GamePlayUI.ChangeDrone"); }
void GamePlayUI::ChangeLocationDron() { NotBuiltYet("GamePlayUI.ChangeLocationDron"); }
void GamePlayUI::HideTutorialsMap1() { NotBuiltYet("GamePlayUI.HideTutorialsMap1"); }
void GamePlayUI::ActiveGamePlay() { NotBuiltYet("GamePlayUI.ActiveGamePlay"); }
void GamePlayUI::HidePaperMap1() { NotBuiltYet("GamePlayUI.HidePaperMap1"); }
void GamePlayUI::HideConditionsMap3() { NotBuiltYet("GamePlayUI.HideConditionsMap3"); }
void GamePlayUI::Hide() { NotBuiltYet("GamePlayUI.Hide"); }
void GamePlayUI::UpdateItemFirst(int) { NotBuiltYet("GamePlayUI.UpdateItemFirst"); }
void GamePlayUI::UpdateItemRight(int) { NotBuiltYet("GamePlayUI.UpdateItemRight"); }
void GamePlayUI::UpdateItemRight0s(int) { NotBuiltYet("GamePlayUI.UpdateItemRight0s"); }
void GamePlayUI::UpdateKeyRight() { NotBuiltYet("GamePlayUI.UpdateKeyRight"); }
void GamePlayUI::ControlItemPickUp(int) { NotBuiltYet("GamePlayUI.ControlItemPickUp"); }
void GamePlayUI::ControlItemFutileFly(int) { NotBuiltYet("GamePlayUI.ControlItemFutileFly"); }
void GamePlayUI::UpdateTextConditionNone() { NotBuiltYet("GamePlayUI.UpdateTextConditionNone"); }
void GamePlayUI::SetActiveButtonDrone() { NotBuiltYet("GamePlayUI.SetActiveButtonDrone"); }
void GamePlayUI::UpdateTextSpeech(const std::string&, const std::optional<std::string>&) {
  NotBuiltYet("GamePlayUI.UpdateTextSpeech");
}
void GamePlayUI::ShowAdsInGame(bool, float) { NotBuiltYet("GamePlayUI.ShowAdsInGame"); }
void GamePlayUI::EndGame() { NotBuiltYet("GamePlayUI.EndGame"); }
void GamePlayUI::PlayGame() { NotBuiltYet("GamePlayUI.PlayGame"); }

}  // namespace game
