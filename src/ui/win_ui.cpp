/*
 * Handles the two ways off the win screen, doubled rewards or declining, which both show the
 * gameplay HUD before starting play. The doubling runs at once without an ads manager or with
 * checkNotShowAds set, otherwise from the rewarded video's callback.
 */
#include "ui/win_ui.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/prefs.h"
#include "services/manager_ads.h"
#include "ui/result_screen.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
void ShowHudAndPlay() {
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::GamePlay);
  if (GameController* controller = GameController::ins) controller->PlayGame();
}
}  // namespace

void WinUI::OnEnable() { ActivateResultScreen(*this, "WIN_LEVEL_00", false, "WinScreen"); }

void WinUI::Rewards() {
  ManagerAds* ads = ManagerAds::ins;
  if (!ads || ads->checkNotShowAds) {
    ShowRewardsX2Coin();
    return;
  }
  // The callback may run after this screen is gone, so it holds a Ref and needs both it and
  // `earned`.
  dw::Ref<WinUI> self = this;
  ads->ShowRewarded([self](bool earned) {
    if (WinUI* win = self; earned && win) win->ShowRewardsX2Coin();
  });
}

void WinUI::ShowRewardsX2Coin() {
  // Shifting left by one doubles: 3 becomes 6.
  if (GameManager* manager = GameManager::ins)
    for (SaveItemFutile& record : manager->dataItemFutile) record.number <<= 1;
  Prefs::SAVE_TOYS(Prefs::SAVE_TOYS() << 1);
  ShowHudAndPlay();
  ResultClick();
}

void WinUI::NoThanks() {
  ResultClick();
  if (ManagerAds* ads = ManagerAds::ins) ads->ShowInterstitial();
  ShowHudAndPlay();
}

}  // namespace game
