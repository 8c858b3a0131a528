/*
 * Sets up this win screen on activation and, when the player leaves, requests an interstitial
 * before switching to the home menu.
 */
#include "ui/win_full_chapter_ui.h"

#include "services/manager_ads.h"
#include "ui/result_screen.h"
#include "ui/ui_manager.h"

namespace game {

void WinFullChapterUI::OnEnable() { ActivateResultScreen(*this, "WIN_LEVEL_00", false, "WinScreen"); }

void WinFullChapterUI::NoThanks() {
  ResultClick();
  if (ManagerAds* ads = ManagerAds::ins) ads->ShowInterstitial();
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::HomeUI);
}

}  // namespace game
