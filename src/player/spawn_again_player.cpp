/*
 * Stores this volume's vtSpawn in the game controller when a player-tagged collider enters.
 */
#include "player/spawn_again_player.h"

#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace game {

namespace {
bool IsPlayer(const dw::Collider& other) { return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER); }
}  // namespace

void SpawnAgainPlayer::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  if (GameController* gc = GameController::ins) gc->vtSpawnAgain = vtSpawn;
  // Reached even without a game controller, so the volume is used up either way.
  dw::Destroy(gameObject());
}

}  // namespace game
