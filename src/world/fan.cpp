/*
 * Alternates calm and gusts in one coroutine, while the wind volume's trigger callbacks set the
 * player's checkMoveFan and start the wind sound. The two sides meet in checkSoundFan: the trigger
 * sets it so that the sound starts once per gust, and both leaving the wind and the end of a gust
 * clear it.
 */
#include "world/fan.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "player/player_movement.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

const char* kFanHint = "风会影响我的跳跃.需要等待风停,这样我才不会跳错地方.";
const char* kFanVoice = "voiceCharacter8";
constexpr float kBladeTurn = 1.0f;
constexpr int kBladeTurns = 4;

PlayerMovement* Player() { return GameController::ins ? GameController::ins->playerMovement.Get() : nullptr; }

void SetPushed(bool pushed) {
  if (PlayerMovement* player = Player()) player->checkMoveFan = pushed;
}

void StopWindSound() {
  if (AudioManager::ins) AudioManager::ins->StopOther(PreConsts::AUDIO_WinBlow);
}

}  // namespace

void FanAddForce::OnTriggerStay(dw::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  SetPushed(true);
  // Stay calls repeat while the player is inside; without this latch each one would start the
  // sound again.
  if (!checkSoundFan) {
    if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_WinBlow);
    checkSoundFan = true;
  }
}

void FanAddForce::OnTriggerExit(dw::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  StopWindSound();
  SetPushed(false);
  checkSoundFan = false;
}

void Fan::SpawnWind() {
  DW_TRACE("story", "wind of {}", gameObject()->name());
  StartRoutine(WindLoop());
}

void Fan::OnEnable() {
  if (playFan) StartRoutine(WindLoop());
}

void Fan::OnDisable() {
  if (vfxWind) vfxWind->SetActive(false);
}

// With the default times a cycle lasts 7 s: 4 s of calm, then 3 s of wind.
dw::Routine Fan::WindLoop() {
  while (gameObject()->activeInHierarchy()) {
    co_await dw::Wait(timePlay);
    if (!checkText) {
      if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->UpdateTextSpeech(kFanHint);
      if (AudioManager::ins) AudioManager::ins->PlayOtherSoundSpeech(kFanVoice);
      checkText = true;
    }
    // Four linear turns of 1 s take 4 s, so after a default 3 s gust the blades turn on for 1 s
    // into the calm.
    if (rotationObj) {
      dw::Tweens::LocalRotate(rotationObj.Get(), dw::Vec3(0.0f, 0.0f, 360.0f), kBladeTurn,
                              dw::RotateMode::FullTurn)
          .SetEase(dw::Ease::Linear)
          .SetLoops(kBladeTurns);
    }
    if (vfxWind) vfxWind->SetActive(true);
    if (boxWind) boxWind->gameObject()->SetActive(true);
    co_await dw::Wait(timeStop);
    // A player still inside has not left through OnTriggerExit, so the gust's end undoes the push
    // and the sound itself.
    StopWindSound();
    if (fanAddForce) fanAddForce->checkSoundFan = false;
    SetPushed(false);
    if (vfxWind) vfxWind->SetActive(false);
    if (boxWind) boxWind->gameObject()->SetActive(false);
  }
}

}  // namespace game
