/*
 * Runs a timed camera cut and one story script as two separate routines. The cut disables the
 * trigger, starts the fan and locks the player for `time` seconds before handing control back. The
 * script keeps its own clock and does not wait for the cut to finish.
 */
#include "world/box_rotation_camera.h"

#include "core/pre_consts.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "world/camera_cut.h"
#include "world/speech.h"

namespace game {

namespace {

/// Share of the hold before the monster turns.
constexpr float kTurnAt = 0.25f;
constexpr float kTurnTime = 0.2f;
/// Seconds from the start of the turn to the start of the slide, and the slide's length.
constexpr float kSlideAfterTurn = 2.5f;
constexpr float kSlideTime = 2.5f;
constexpr float kSlideDistance = 0.2f;
/// Seconds before the no-clue remark.
constexpr float kRemarkAt = 2.5f;

}  // namespace

void BoxRotationCamera::ChangeCam() {
  if (rotationCam == RotationCam::NONE) return;
  StartRoutine(Cut());
  if (rotationCam == RotationCam::Cam1Map2) {
    StartRoutine(MonsterSneaksOff());
  } else {
    StartRoutine(NoClueHere());
  }
}

void BoxRotationCamera::OnTriggerEnter(dw::Collider& other) {
  if (other.gameObject()->CompareTag(PreConsts::TAG_PLAYER)) ChangeCam();
}

dw::Routine BoxRotationCamera::Cut() {
  DW_TRACE("story", "cut to {}", cam ? std::string_view(cam->name()) : std::string_view("no camera"));
  if (cam) cam->SetActive(true);
  // Disabled before the wait, so entering again cannot start a second cut; nothing here enables it
  // again.
  if (boxCollider) boxCollider->SetEnabled(false);
  if (fan) {
    fan->playFan = true;
    fan->SpawnWind();
  } else {
    dw::Log("BoxRotationCamera on {}: no fan set", gameObject()->name());
  }
  SetCutBlendTime(kCutBlendTime);
  LockPlayerForCut(true);
  co_await dw::Wait(time);
  if (cam) cam->SetActive(false);
  LockPlayerForCut(false);
  DW_TRACE("story", "cut back from {}", cam ? std::string_view(cam->name()) : std::string_view("no camera"));
  // The way back blends for 0.5 s too, so the blend time is zeroed only after that.
  co_await dw::Wait(kCutBlendTime);
  SetCutBlendTime(0.0f);
}

dw::Routine BoxRotationCamera::MonsterSneaksOff() {
  // With `time` at 3 the turn starts at 0.75 s and the slide at 3.25 s, a quarter second after the
  // cut camera goes off.
  co_await dw::Wait(time * kTurnAt);
  dw::Animator* monster = animMorvikNew.Get();
  if (!monster) co_return;
  dw::Transform* body = monster->transform();
  dw::Tweens::LocalRotate(body, {0, 90, 0}, kTurnTime).OnComplete([monster] {
    monster->SetBool("Run", true);
  });
  co_await dw::Wait(kSlideAfterTurn);
  dw::SceneObject* obj = monster->gameObject();
  // The end point is relative to where the monster stands now, and it is hidden only once the
  // slide completes.
  dw::Tweens::LocalMoveX(body, body->localPosition().x + kSlideDistance, kSlideTime).OnComplete([obj] {
    obj->SetActive(false);
  });
}

dw::Routine BoxRotationCamera::NoClueHere() {
  // This wait does not scale with `time`; at the default of 3 the remark comes half a second
  // before the cut ends.
  co_await dw::Wait(kRemarkAt);
  ShowHint("这里没有任何暗示.还有其他办法吗?", {}, "voiceCharacter10");
}

}  // namespace game
