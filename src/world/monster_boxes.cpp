/*
 * Reacts to tagged colliders entering trigger volumes around the monsters. Each handler filters by
 * the player or enemy tag, acts on the objects it finds, and then switches off its own object or
 * collider so that it does not fire again; a monster passing BoxMoveEnemy is the exception and
 * leaves that box armed.
 */
#include "world/monster_boxes.h"

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"

namespace game {

namespace {
bool Tagged(const dw::Collider& other, const char* tag) { return other.gameObject()->CompareTag(tag); }
}  // namespace

EnemyController* MonsterOf(dw::Collider& other) {
  dw::Transform* parent = other.transform()->parent();
  // The controller is sought on the direct parent only; a collider without a parent gives null.
  return parent ? parent->gameObject()->GetComponent<EnemyController>() : nullptr;
}

void ChangeTargetEnemy::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_PLAYER)) return;
  GameController* gc = GameController::ins.Get();
  MapController* map = gc ? gc->mapController.Get() : nullptr;
  if (map && map->enemyController) map->enemyController->SetPosEnemy();
  gameObject()->SetActive(false);
}

void BoxMoveEnemy::OnTriggerEnter(dw::Collider& other) {
  if (Tagged(other, PreConsts::TAG_ENEMY)) {
    if (EnemyController* monster = MonsterOf(other)) monster->SetTarget(monster->Waypoint(0, 0));
  }
  if (Tagged(other, PreConsts::TAG_PLAYER)) {
    if (quillop) quillop->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
  }
}

void BoxRotAndMoveDoor::MoveDoor() { Items::MoveDoor(); }

void BoxRotAndMoveDoor::MoveObj() { Items::MoveObj(); }

void BoxRotAndMoveDoor::OnTriggerEnter(dw::Collider& other) {
  if (!Tagged(other, PreConsts::TAG_ENEMY) || typeBox != TypeBox::MOVE) return;
  if (animatorDoor) animatorDoor->SetEnabled(true);
  // Only the collider goes off; the object itself stays active, unlike with the other boxes.
  if (auto* box = gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
}

void BoxCheckRewards::OnTriggerEnter(dw::Collider& other) {
  // checkNoColli masks the player only, so a monster still gets through. Without a GameController
  // the box disarms with no offer made.
  const bool player = Tagged(other, PreConsts::TAG_PLAYER) && !checkNoColli;
  if (!player && !Tagged(other, PreConsts::TAG_ENEMY)) return;
  GameController* gc = GameController::ins.Get();
  if (gc) {
    gc->showRewards = false;
    gc->TimeShowPoupRewardsBox(numMissions, numberConditions);
  }
  gameObject()->SetActive(false);
}

}  // namespace game
