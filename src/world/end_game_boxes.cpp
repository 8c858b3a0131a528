/*
 * Three triggers that react to the player alone. Two of them end the chapter: each disarms its
 * box, takes control away, shows the HUD's end overlay and later calls CompleteChapter, one when
 * the lift stops and the other after a fixed wait. The third ties the player to a platform while
 * they are inside.
 */
#include "world/end_game_boxes.h"

#include "core/audio_manager.h"
#include "core/chapter_completion.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/tween/tweens.h"
#include "player/player_movement.h"
#include "player/set_cam_control.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

constexpr float kLiftDrop = 1.5f;
constexpr float kLiftTime = 14.0f;
constexpr float kMonstersDelay = 2.5f;
constexpr float kEndVolumeDelay = 15.0f;
const char* kPlatformHint = "多么奇怪的设计 !需要无人机才能使用电梯.";

bool IsPlayer(const dw::Collider& other) { return other.gameObject()->CompareTag("Player"); }

GamePlayUI* Hud() { return UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr; }

/// Zeroes and hides the HUD stick, turns the player to `look`, puts them at `xz` at their own
/// height and stops the footsteps.
void TakeControl(dw::Vec2 look, dw::Vec2 xz) {
  if (GamePlayUI* hud = Hud()) {
    if (dw::FloatingJoystick* stick = hud->floatingJoystick.Get()) {
      // Zeroed as well as disabled, so a direction held at this moment is not left behind as
      // input.
      stick->ResetInput();
      stick->ShowBackground(false);
      stick->SetEnabled(false);
    }
  }
  PlayerMovement* player = GameController::ins ? GameController::ins->playerMovement.Get() : nullptr;
  if (player) {
    if (player->setCamControl) player->setCamControl->tempCamTarget = look;
    dw::Transform* t = player->transform();
    // The second component of `xz` is the world z: {10, -173.5} puts the player at x 10 and z
    // -173.5.
    t->SetPosition(dw::Vec3(xz.x, t->position().y, xz.y));
  }
  if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
}

/// The player's root transform (the collider's own when there is no current player).
dw::Transform* PlayerRoot(dw::Collider& other) {
  PlayerMovement* player = GameController::ins ? GameController::ins->playerMovement.Get() : nullptr;
  return player ? player->transform() : other.gameObject()->transform();
}

void DisarmBox(dw::Component& self) {
  // Only the collider is switched off; the object stays active for the routine its box starts
  // next.
  if (dw::BoxCollider* box = self.gameObject()->GetComponent<dw::BoxCollider>()) box->SetEnabled(false);
}

void ShowEndOverlay() {
  if (GamePlayUI* hud = Hud()) hud->EndGame();
}

}  // namespace

void BoxCheckMoveEvelator::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  dw::Log("ko");
  TakeControl(lookAngles, playerXZ);
  DisarmBox(*this);
  ShowEndOverlay();
  if (evelator) {
    // The win hangs on this tween completing, so `evelator` must be set for the box to end the
    // chapter. The end height is relative: from a local y of 10 the car sinks to 8.5.
    dw::Tweens::LocalMoveY(evelator.Get(), evelator->localPosition().y - kLiftDrop, kLiftTime)
        .SetEase(dw::Ease::OutQuad)
        .OnComplete([] { CompleteChapter(); });
  }
  // Runs beside the lift, so the monsters appear 11.5 s before the 14 s descent ends.
  StartRoutine(ShowMonsters());
}

dw::Routine BoxCheckMoveEvelator::ShowMonsters() {
  co_await dw::Wait(kMonstersDelay);
  if (greenMonsters) greenMonsters->SetActive(true);
}

void BoxCheckEndGame::OnTriggerEnter(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  DisarmBox(*this);
  TakeControl(lookAngles, playerXZ);
  ShowEndOverlay();
  StartRoutine(WinLater());
}

dw::Routine BoxCheckEndGame::WinLater() {
  co_await dw::Wait(kEndVolumeDelay);
  CompleteChapter();
}

void BoxAddParentPlayer::OnTriggerStay(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  // Stay events repeat while the player is inside, and leaving does not clear the flag, so coming
  // back does not show the hint again.
  if (!checkMoveCam) {
    checkMoveCam = true;
    if (GamePlayUI* hud = Hud()) hud->UpdateTextSpeech(kPlatformHint);
  }
  // Applied on each stay event, which attaches the player again if something detached them while
  // inside.
  if (parentChair) PlayerRoot(other)->SetParent(parentChair.Get());
}

void BoxAddParentPlayer::OnTriggerExit(dw::Collider& other) {
  if (!IsPlayer(other)) return;
  // The parent from before boarding is not remembered; the player ends up with none.
  PlayerRoot(other)->SetParent(nullptr);
}

}  // namespace game
