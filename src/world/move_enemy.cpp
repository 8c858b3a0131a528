/*
 * Looks up the navigation agent once, then steers it to point every frame.
 */
#include "world/move_enemy.h"

#include "platform/core/scene_object.h"

namespace game {

void MoveEnemy::Start() { agent_ = gameObject()->GetComponent<dw::NavMeshAgent>(); }

void MoveEnemy::Update() {
  if (agent_ && point) agent_->SetDestination(point->position());
}

}  // namespace game
