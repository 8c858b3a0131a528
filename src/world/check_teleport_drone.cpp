/*
 * Turns the player's entry into the map's current teleport index; a link without a `locationNext`
 * still records its `id`.
 */
#include "world/check_teleport_drone.h"

#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "platform/physics/collider.h"

namespace game {

void CheckTeleportDrone::OnTriggerEnter(dw::Collider& other) {
  if (!other.gameObject()->CompareTag(PreConsts::TAG_PLAYER)) return;
  if (dw::SceneObject* next = locationNext) next->SetActive(true);
  gameObject()->SetActive(false);
  if (MapController::ins) MapController::ins->locationTeleport = id;
}

}  // namespace game
