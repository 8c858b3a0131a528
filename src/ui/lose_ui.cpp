/*
 * Runs the lose screen: a revive returns the player to the HUD and restarts play through the game
 * controller, while declining destroys the map and goes home. With ads off or no ads manager, the
 * revive is given at once.
 */
#include "ui/lose_ui.h"

#include <string>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "services/manager_ads.h"
#include "ui/game_play_ui.h"
#include "ui/result_screen.h"
#include "ui/ui_manager.h"

namespace game {

void LoseUI::OnEnable() { ActivateResultScreen(*this, "LOSE_LEVEL_00", true, "LoseScreen"); }

void LoseUI::Revive() {
  ManagerAds* ads = ManagerAds::ins;
  if (!ads || ads->checkNotShowAds) {
    ShowRewardsRevive();
    return;
  }
  // The Ref is checked when the video ends, as the screen may be gone by then.
  dw::Ref<LoseUI> self = this;
  ads->ShowRewarded([self](bool earned) {
    if (LoseUI* lose = self; earned && lose) lose->ShowRewardsRevive();
  });
}

void LoseUI::ShowRewardsRevive() {
  ResultClick();
  UIManager* manager = UIManager::ins;
  if (manager) manager->ShowUI(MenuUI::GamePlay);
  GameController* controller = GameController::ins;
  if (controller) controller->PlayAgain();
  const int numLevel = controller ? controller->numLevel : 0;
  // Levels count from 0 but are logged from 1: numLevel 0 gives "CHECK_REVIVE 1", as does a
  // missing controller.
  ResultLogEvent("CHECK_REVIVE " + std::to_string(numLevel + 1));
  // The drone buttons are switched on only from a stored value of 2 upwards.
  if (Prefs::SAVE_DRONECONTROL() <= 1 || !manager) return;
  if (GamePlayUI* hud = manager->gamePlay) {
    if (dw::SceneObject* b = hud->btnChangeCamDrone) b->SetActive(true);
    if (dw::SceneObject* b = hud->btnTeleportDrone) b->SetActive(true);
  }
}

void LoseUI::NoThanks() {
  ResultClick();
  if (GameController* controller = GameController::ins)
    if (MapController* map = controller->mapController) dw::Destroy(map->gameObject());
  if (ManagerAds* ads = ManagerAds::ins) ads->ShowInterstitial();
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::HomeUI);
}

}  // namespace game
