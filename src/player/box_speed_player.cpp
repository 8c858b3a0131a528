/*
 * Sets the player's walking speed once when the player enters the trigger, then switches the zone
 * off.
 */
#include "player/box_speed_player.h"

#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"

namespace game {

namespace {
constexpr float kBoost = 1.2f;
bool IsPlayer(const dw::Collider& other) { return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER); }
}  // namespace

void BoxSpeedPlayer::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  GameController* gc = GameController::ins;
  if (gc && gc->playerMovement) {
    // Computed from the base speed, so several zones do not compound: with speedPlayer 5, each
    // boosting zone sets 6.
    gc->playerMovement->speed = gc->speedPlayer * (speedFlash == 0 ? kBoost : 1.0f);
    DW_TRACE("player", "speed {:.1f}", gc->playerMovement->speed);
  }
  if (dw::SceneObject* sign = objSpeed) sign->SetActive(true);
  gameObject()->SetActive(false);
}

}  // namespace game
