/*
 * Starts the shake tween on request or on the T key, provided a transform is set.
 */
#include "world/camera_shake.h"

#include "core/game_settings.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

namespace game {

void CameraShake::ShakeCamera() {
  if (!shake || !GameSettings::CameraShake()) return;
  dw::Tweens::ShakeRotation(shake, timeShake, vibration, 10.0f, 90.0f, true).SetEase(dw::Ease::InOutSine);
}

void CameraShake::Update() {
  if (!dw::Input::GetKeyDown(dw::Key::T)) return;
  ShakeCamera();
  // Logged for each press, even when ShakeCamera skipped the tween.
  dw::LogLine("shake");
}

}  // namespace game
