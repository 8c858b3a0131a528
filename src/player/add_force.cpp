/*
 * Pushes a prop's rigid body when the player or the drone collides with it, each enabled by its
 * own flag.
 */
#include "player/add_force.h"

#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collision.h"
#include "player/pickup_helpers.h"
#include "player/player_movement.h"

namespace game {

void AddForce::Start() { rb = gameObject()->GetComponent<dw::Rigidbody>(); }

void AddForce::OnCollisionEnter(dw::Collision& collision) {
  dw::Rigidbody* body = rb.Get();
  if (!body || !collision.gameObject) return;
  // The player's shove ignores the direction of contact and runs along +z for a positive force.
  if (collision.gameObject->CompareTag(PreConsts::TAG_PLAYER) && player) {
    PlaySound(PreConsts::AUDIO_PropImpact);
    body->AddForce(dw::Vec3(0.0f, 0.0f, force), dw::ForceMode::VelocityChange);
  } else if (collision.gameObject->CompareTag(PreConsts::TAG_DRONE) && drone) {
    PlaySound(PreConsts::AUDIO_PropImpact);
    GameController* game = GameController::ins.Get();
    const PlayerMovement* walker = game ? game->playerMovement.Get() : nullptr;
    // Without a player to measure from, the push points away from the colliding object instead.
    const dw::Vec3 from = walker ? walker->transform()->position() : collision.transform->position();
    // The offset is not normalized, so distance scales the push: 2 units away along x with force 5
    // gives an impulse of (10, 0, 0).
    body->AddForce((transform()->position() - from) * force, dw::ForceMode::Impulse);
  }
}

}  // namespace game
