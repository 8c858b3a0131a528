/*
 * Ends the run when the player's collider enters the trigger, and ignores every other collider.
 */
#include "player/dead_zone.h"

#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/physics/collider.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
bool IsPlayer(const dw::Collider& other) { return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER); }
}  // namespace

void DeadZone::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  // Comes before the controller check, so the lose screen shows even when there is no
  // GameController to stop.
  if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::LoseUI);
  GameController* gc = GameController::ins;
  if (!gc) return;
  gc->inGame = false;
  if (MapController* map = gc->mapController) map->gameObject()->SetActive(false);
}

}  // namespace game
