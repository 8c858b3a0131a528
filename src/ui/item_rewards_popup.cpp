/*
 * Offers one objective item and grants it, directly or after a rewarded video. OnEnable copies the
 * offer's two numbers from the game controller; ShowRewardsItem later works from these copies, so
 * they must be set before a grant. Accepting and declining both play the click first.
 */
#include "ui/item_rewards_popup.h"

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "services/manager_ads.h"
#include "ui/result_screen.h"
#include "ui/ui_helpers.h"
#include "ui/ui_manager.h"

namespace game {

void ItemRewardsPopup::OnEnable() {
  GameController* controller = GameController::ins;
  numMissions = controller ? controller->numberMissions : 0;
  for (const dw::Ref<dw::SceneObject>& picture : imgMissions) SetActiveIf(picture, false);
  // A number outside the picture list leaves every picture hidden.
  if (numMissions >= 0 && static_cast<size_t>(numMissions) < imgMissions.size())
    SetActiveIf(imgMissions[static_cast<size_t>(numMissions)], true);
  numConditions = controller ? controller->numberConditions : 0;
}

void ItemRewardsPopup::Update() {
  if (dw::Input::GetKeyDown(dw::Key::M)) RewardsItem();
}

void ItemRewardsPopup::RewardsItem() {
  ResultClick();
  ManagerAds* ads = ManagerAds::ins;
  if (!ads || ads->checkNotShowAds) {
    ShowRewardsItem();
    return;
  }
  // The video ends later, when the popup may be gone, so the callback holds a Ref and checks it
  // before granting.
  dw::Ref<ItemRewardsPopup> self = this;
  ads->ShowRewarded([self](bool earned) {
    if (ItemRewardsPopup* popup = self; earned && popup) popup->ShowRewardsItem();
  });
}

void ItemRewardsPopup::NoThanks() {
  ResultClick();
  if (GameController* controller = GameController::ins)
    controller->TimeShowPoupRewards(controller->numberMissions, controller->numberConditions);
  HideAndDisplay(false);
}

// Without a controller or a map nothing is granted and the popup stays open.
void ItemRewardsPopup::ShowRewardsItem() {
  GameController* controller = GameController::ins;
  MapController* map = MapController::ins;
  if (!controller || !map) return;
  if (numMissions == 0 || numMissions == 2) {
    const auto mission = static_cast<size_t>(numMissions);
    if (mission >= controller->theNumberOfItems.size()) {
      dw::Log("{}: no objective counter {} to grant", name(), numMissions);
      return;
    }
    TheNumberOfItems& counter = controller->theNumberOfItems[mission];
    counter.number += 1;
    // With quantityToReach 3, a counter going from 2 to 3 sets showRewards; from 1 to 2 it does
    // not.
    if (counter.number >= counter.quantityToReach) controller->showRewards = true;
    if (UIManager* manager = UIManager::ins)
      if (GamePlayUI* hud = manager->gamePlay) hud->UpdateItemRight0s(numMissions);
    if (numConditions < 0 || static_cast<size_t>(numConditions) >= map->itemCondition.size()) return;
    for (const dw::Ref<dw::SceneObject>& item :
         map->itemCondition[static_cast<size_t>(numConditions)].conditionItems) {
      dw::SceneObject* o = item;
      // Items already inactive are passed over, so one grant removes at most one item: the first
      // still active. Only then is the offer timer restarted and the popup closed.
      if (!o || !o->activeSelf()) continue;
      o->SetActive(false);
      controller->TimeShowPoupRewards(numMissions, numConditions);
      HideAndDisplay(false);
      return;
    }
    return;
  }
  if (numMissions == 3) {
    // The swap needs both pictures; showRewards is set even without them.
    if (map->imgChangeColorPre.size() >= 2) {
      SetActiveIf(map->imgChangeColorPre[0], false);
      SetActiveIf(map->imgChangeColorPre[1], true);
    }
    controller->showRewards = true;
    HideAndDisplay(false);
  }
}

void ItemRewardsPopup::HideAndDisplay(bool stage) {
  DW_TRACE("ui", "{} {}", name(), stage ? "shown" : "hidden");
  gameObject()->SetActive(stage);
}

}  // namespace game
