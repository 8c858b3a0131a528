/*
 * Changes the monster's pace and moves a corridor when trigger volumes are entered. The two
 * corridor switches fire in turn: crossing one sets its own isTriggered, reactivates the other's
 * object and clears its flag, then deactivates itself. The first makes the player a child of the
 * corridor, and the second relies on that to carry the player along before letting go.
 */
#include "world/hazards.h"

#include "core/map_controller.h"

namespace game {

namespace {

constexpr float kTakeMonsterDelay = 1.0f;
constexpr float kRunSpeed = 20.0f;

bool IsThePlayer(const dw::Collider& other) { return other.gameObject()->name() == "player"; }

void PlaceCorridor(const dw::Ref<dw::SceneObject>& corridor, dw::Vec3 position, dw::Vec3 angles) {
  if (!corridor) return;
  corridor->transform()->SetLocalPosition(position);
  corridor->transform()->SetLocalEulerAngles(angles);
}

}  // namespace

void RunSpeedBirds::OnEnable() { StartRoutine(TakeMonster()); }

dw::Routine RunSpeedBirds::TakeMonster() {
  co_await dw::Wait(kTakeMonsterDelay);
  if (MapController::ins) enemyController = MapController::ins->enemyController;
}

void RunSpeedBirds::OnTriggerEnter(dw::Collider& /*other*/) {
  // Returning here leaves the trigger active, so it can still fire once the monster is taken and
  // active.
  if (!enemyController || !enemyController->gameObject()->activeInHierarchy()) return;
  if (enemyController->agent) enemyController->agent->maxSpeed = kRunSpeed;
  if (enemyController->anim) enemyController->anim->SetBool("RunSpeed", true);
  gameObject()->SetActive(false);
}

void SwitchMoveCorridor1::OnTriggerEnter(dw::Collider& other) {
  if (!IsThePlayer(other) || isTriggered) return;
  isTriggered = true;
  if (switch2) {
    switch2->SetActive(true);
    if (auto* other2 = switch2->GetComponent<SwitchMoveCorridor2>()) other2->isTriggered = false;
  }
  PlaceCorridor(corridor, corridorPosition, corridorAngles);
  dw::SceneObject* who = player ? player.Get() : other.gameObject();
  // Parenting follows the placement, so this move does not carry the player; the next one, by the
  // other switch, does.
  if (corridor) who->transform()->SetParent(corridor->transform());
  gameObject()->SetActive(false);
}

void SwitchMoveCorridor2::OnTriggerEnter(dw::Collider& other) {
  if (!IsThePlayer(other) || isTriggered) return;
  isTriggered = true;
  if (switch1) {
    switch1->SetActive(true);
    if (auto* other1 = switch1->GetComponent<SwitchMoveCorridor1>()) other1->isTriggered = false;
  }
  dw::SceneObject* who = player ? player.Get() : other.gameObject();
  dw::CharacterController* body = who->GetComponent<dw::CharacterController>();
  // The character controller is off while the corridor carries the player. Detaching comes last,
  // since a player detached before the move would be left behind.
  if (body) body->SetEnabled(false);
  PlaceCorridor(corridor, corridorPosition, corridorAngles);
  if (body) body->SetEnabled(true);
  who->transform()->SetParent(nullptr);
  gameObject()->SetActive(false);
}

}  // namespace game
