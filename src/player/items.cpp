/*
 * Plays the timed animations of doors, movers, rotators, switches and the chapter's closing lift.
 * The public operations check their data and then start a routine or a tween; the routines mostly
 * mark the item as used before their first wait and look up the moving parts only after it. Door
 * slides share Slide, which hands back a tween so the caller can chain what follows. Parts are
 * addressed by their order in animMove, so that order decides which way each one goes.
 */
#include "player/items.h"

#include "core/audio_manager.h"
#include "core/chapter_completion.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "player/status_light.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

constexpr float kAnimatorDoorDelay = 0.5f;
constexpr double kRotatorDelay = 1.0;
// Equal to kElevatorRideDelay so that the sound starts as the cabin does; change the two together.
constexpr double kElevatorSoundDelay = 2.0;
constexpr float kElevatorRideDelay = 2.0f;
constexpr float kElevatorRideSeconds = 4.0f;

void Play(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOther(sound);
}

void Stop(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->StopOther(sound);
}

/// The offset of a slide by `d` along `axis`, or false for an axis that slides nothing.
bool SlideOffset(MovePosition axis, float d, dw::Vec3& offset) {
  // For example, MOVEY with d = 3.284 gives (0, 3.284, 0). NONE, MOVEOBJ and ROTATIONY return
  // false and leave the offset untouched, so callers must test the result before using it.
  switch (axis) {
    case MovePosition::MOVEX: offset = {d, 0.0f, 0.0f}; return true;
    case MovePosition::MOVEY: offset = {0.0f, d, 0.0f}; return true;
    case MovePosition::MOVEZ: offset = {0.0f, 0.0f, d}; return true;
    default: return false;
  }
}

void Disable(const dw::Ref<dw::BoxCollider>& collider) {
  if (dw::BoxCollider* c = collider.Get()) c->SetEnabled(false);
}

void ShowAll(const std::vector<dw::Ref<dw::SceneObject>>& objects) {
  for (const auto& ref : objects)
    if (dw::SceneObject* o = ref.Get(); o && !o->activeSelf()) o->SetActive(true);
}

}  // namespace

void Items::Start() {
  if (dw::MeshRenderer* renderer = gameObject()->GetComponent<dw::MeshRenderer>()) {
    const std::vector<dw::MaterialPtr>& materials = renderer->materials();
    if (!materials.empty()) material = materials.front();
  }
  // The status light gets its own materials now rather than on its first switch in play.
  if (dw::MeshRenderer* light = changeColorElevator.Get()) light->materials();
}

void Items::MoveDoor() { StartRoutine(IeMoveDoor()); }

dw::Routine Items::IeMoveDoor() {
  const bool hasParts = !animMove.empty();
  // Without parts the item keeps its tag and light and stays usable, yet the sound below still
  // plays.
  if (hasParts) {
    gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
    TurnStatusLight(*this, StatusLight::Green);
    canPickUp = true;
  }
  CheckAnalyticsMoveAnim();
  co_await dw::Wait(delaySoundOpenDoor);
  Play(PreConsts::AUDIO_OPENDOOR);
  co_await dw::Wait(delayOpenDoor);
  // The list is tested again because it may have changed during the waits. With the default
  // delays, movement starts 0.5 + 1.0 = 1.5 s into the routine.
  if (!hasParts || animMove.empty()) co_return;
  dw::Vec3 offset;
  if (SlideOffset(movePosition, distanceMove, offset)) MoveDo(offset);
  else if (movePosition == MovePosition::ROTATIONY) RotationY(distanceMove);
}

// Targets are relative to where the parts stand now, so a second call would move them further.
// With an offset of 3.284 on x, a lone part at x = 10 goes to 6.716; in a pair, the second part at
// x = 10 goes to 13.284. If the second part is gone, the first still slides but the returned tween
// is empty.
dw::Tween Items::Slide(dw::Vec3 offset) {
  if (animMove.size() == 1) {
    dw::Transform* part = animMove[0].Get();
    if (!part) return {};
    return dw::Tweens::LocalMove(part, part->localPosition() - offset, timeMove).SetOwner(this);
  }
  if (animMove.size() == 2) {
    dw::Tween last;
    if (dw::Transform* first = animMove[0].Get())
      last = dw::Tweens::LocalMove(first, first->localPosition() - offset, timeMove).SetOwner(this);
    dw::Transform* second = animMove[1].Get();
    if (!second) return {};
    return dw::Tweens::LocalMove(second, second->localPosition() + offset, timeMove).SetOwner(this);
  }
  return {};
}

void Items::MoveDo(dw::Vec3 offset) {
  canPickUp = true;
  dw::Tween slide = Slide(offset);
  if (animMove.size() == 1) {
    slide.OnComplete([this] {
      if (!animatorDoor) return;
      // The door rests a moment before its own animation takes over.
      dw::Transform* part = animMove[0].Get();
      if (!part) return;
      // A move to the part's own current position changes nothing and serves as a 0.5 s timer.
      // With the default times the animator comes on 1.5 + 1.5 + 0.5 = 3.5 s into the door
      // routine.
      dw::Tweens::LocalMove(part, part->localPosition(), kAnimatorDoorDelay)
          .SetOwner(this)
          .OnComplete([this] {
            if (dw::Animator* animator = animatorDoor.Get()) animator->SetEnabled(true);
          });
    });
  } else if (animMove.size() == 2) {
    slide.OnComplete([this] {
      if (dw::Animator* animator = animatorDoor.Get()) animator->SetEnabled(true);
    });
  }
}

// The yaw is an absolute target, not a turn added to the current one, so repeating the call ends
// at the same angle. Further parts in animMove stay still.
void Items::RotationY(float yaw) {
  canPickUp = true;
  if (animMove.empty()) return;
  if (dw::Transform* part = animMove[0].Get())
    dw::Tweens::LocalRotate(part, {0.0f, yaw, 0.0f}, timeMove).SetOwner(this);
}

void Items::MoveDoorADS() {
  Play(PreConsts::AUDIO_OPENDOOR);
  if (animMove.empty()) return;
  CheckAnalyticsMoveAnim();
  dw::Vec3 offset;
  // The sound has already played by now, so an axis that cannot slide leaves a door that is heard
  // but stays shut and usable.
  if (!SlideOffset(movePosition, distanceMove, offset)) return;
  MoveDoADS(offset);
}

void Items::MoveDoADS(dw::Vec3 offset) {
  CheckAnalyticsMoveAnim();
  canPickUp = true;
  TurnStatusLight(*this, StatusLight::Green);
  Disable(boxCollider);
  Slide(offset);
}

void Items::MoveObj() {
  if (animMove.empty()) return;
  CheckAnalyticsMoveAnim();
  dw::Vec3 offset;
  if (!SlideOffset(movePosition, distanceMove, offset)) return;
  // The offset keeps its sign here, so a positive distanceMove moves a mover up its axis, whereas
  // a single-part door goes down it.
  MoveP(offset.x, offset.y, offset.z);
}

void Items::MoveP(float x, float y, float z) { StartRoutine(IeMoveP({x, y, z}, true)); }

dw::Routine Items::IeMoveP(dw::Vec3 offset, bool canPick) {
  canPickUp = canPick;
  // The tag and collider go before the wait, so the item is already spent during the delay, even
  // if it turns out to have no part to move.
  gameObject()->SetTag(PreConsts::TAG_UNTAGGED);
  Disable(boxCollider);
  TurnStatusLight(*this, StatusLight::Green);
  co_await dw::Wait(delaySoundOpenDoor);
  if (animMove.empty() || !animMove[0]) {
    dw::Log("Items {}: the mover has no part to move", name());
    co_return;
  }
  dw::Transform* part = animMove[0].Get();
  Play(PreConsts::AUDIO_OPENROAD);
  // The looping-out of the sound is tied to arrival: with the defaults it stops 0.5 + 1.5 = 2 s
  // into the routine. The callback captures nothing, so it does not touch the item.
  dw::Tweens::LocalMove(part, part->localPosition() + offset, timeMove).SetOwner(this).OnComplete([] {
    Stop(PreConsts::AUDIO_OPENROAD);
  });
}

void Items::RotationObj() {
  if (animMove.empty()) return;
  CheckAnalyticsMoveAnim();
  if (movePosition == MovePosition::ROTATIONY) StartRoutine(IERotationDo());
}

void Items::RotationDo() { StartRoutine(IERotationDo()); }

dw::Routine Items::IERotationDo() {
  Disable(boxCollider);
  ShowAll(setActiveCondition);
  TurnStatusLight(*this, StatusLight::Green);
  canPickUp = true;
  co_await dw::Wait(kRotatorDelay);
  dw::Transform* first = animMove.size() >= 1 ? animMove[0].Get() : nullptr;
  dw::Transform* second = animMove.size() >= 2 ? animMove[1].Get() : nullptr;
  // Both parts are required, so one alone does not swing. With distanceMove = 90 the first goes to
  // yaw 90 and the second to -90.
  if (!first || !second) {
    dw::Log("Items {}: the rotator needs two parts in animMove; nothing swings", name());
    co_return;
  }
  dw::Tweens::LocalRotate(first, {0.0f, distanceMove, 0.0f}, timeMove).SetOwner(this);
  dw::Tweens::LocalRotate(second, {0.0f, -distanceMove, 0.0f}, timeMove).SetOwner(this);
}

void Items::SetActiveObj() {
  // An empty list leaves the light as it was, but the collider is disabled either way.
  if (!setActiveCondition.empty()) {
    ShowAll(setActiveCondition);
    TurnStatusLight(*this, StatusLight::Green);
  }
  Disable(boxCollider);
}

void Items::MoveElevator() {
  GameController* game = GameController::ins.Get();
  if (!game || game->loseGame) return;
  // The monster is told first, before the ride begins, so that it no longer catches the player
  // during the seconds that follow.
  if (MapController* map = MapController::ins.Get())
    if (EnemyController* monster = map->enemyController.Get()) monster->isEndGame = true;
  TurnStatusLight(*this, StatusLight::Green);
  UIManager* ui = UIManager::ins.Get();
  if (GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr)
    if (dw::FloatingJoystick* stick = hud->floatingJoystick.Get()) stick->gameObject()->SetActive(false);
  // Started before the cabin is checked, so the HUD's ending and the sound also happen without a
  // ride.
  StartRoutine(IeElevatorSound());
  if (MapController* map = MapController::ins.Get())
    if ((game->numLevel == 0 || game->numLevel == 2) && map->objEndGame) map->objEndGame->SetActive(true);

  dw::Transform* cabin = animMove.empty() ? nullptr : animMove[0].Get();
  if (!cabin) {
    // Without a cabin there is no ride, but the chapter still ends when the ride would have.
    dw::Log("Items {}: the lift has no cabin in animMove; the chapter ends without the ride", name());
    // The delay is 2 + 4 = 6 s, the same moment at which a real ride would arrive.
    dw::Tweens::DelayedCall(kElevatorRideDelay + kElevatorRideSeconds, [] {
      CompleteChapter();
    }).SetOwner(this);
    return;
  }
  // As a child of the cabin the player is carried by the tween below, which moves only the cabin:
  // from y = 10 with distanceMove = 3.284 it ends at 6.716.
  if (PlayerMovement* player = game->playerMovement.Get()) player->transform()->SetParent(cabin);
  dw::Tweens::LocalMoveY(cabin, cabin->localPosition().y - distanceMove, kElevatorRideSeconds)
      .SetDelay(kElevatorRideDelay)
      .SetOwner(this)
      .OnComplete([] { CompleteChapter(); });
}

dw::Routine Items::IeElevatorSound() {
  co_await dw::Wait(kElevatorSoundDelay);
  UIManager* ui = UIManager::ins.Get();
  if (GamePlayUI* hud = ui ? ui->gamePlay.Get() : nullptr) hud->EndGame();
  Play(PreConsts::AUDIO_MOVEELEVATOR);
}

}  // namespace game
