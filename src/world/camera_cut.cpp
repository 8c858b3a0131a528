/*
 * Reaches the player's look control and the camera blender through the current game controller.
 */
#include "world/camera_cut.h"

#include "core/game_controller.h"
#include "platform/render/camera_blender.h"
#include "player/player_movement.h"
#include "player/set_cam_control.h"

namespace game {

void LockPlayerForCut(bool locked) {
  GameController* gc = GameController::ins.Get();
  // A null at one link carries on to the next, so the single check on `look` covers a missing
  // controller, player or look control.
  PlayerMovement* player = gc ? gc->playerMovement.Get() : nullptr;
  SetCamControl* look = player ? player->setCamControl.Get() : nullptr;
  if (!look) return;
  if (locked) {
    look->SetCamTargetFalse();
  } else {
    look->SetCamTargetTrue();
  }
}

void SetCutBlendTime(float seconds) {
  GameController* gc = GameController::ins.Get();
  if (gc && gc->cameraBlender) gc->cameraBlender->defaultBlendTime = seconds;
}

}  // namespace game
