/*
 * Reacts to the drone's tag alone and deactivates the object without destroying it.
 */
#include "world/drone_collider_ghost.h"

#include "core/pre_consts.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void DroneColliderGhost::OnTriggerEnter(dw::Collider& other) {
  if (other.gameObject()->CompareTag(PreConsts::TAG_DRONE)) gameObject()->SetActive(false);
}

}  // namespace game
