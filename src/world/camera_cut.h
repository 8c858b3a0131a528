#pragma once
// What every camera cut does to the player and the camera blender: the player's look and
// controls locked or handed back, and the blend time for the next camera switches.

namespace game {

/// Seconds the view takes to blend to a cut camera and back.
inline constexpr float kCutBlendTime = 0.5f;

/// Locks (true) or unlocks the player's camera and controls; skipped without a player.
void LockPlayerForCut(bool locked);
/// Sets the camera blender's default blend time; skipped without a blender.
void SetCutBlendTime(float seconds);

}  // namespace game
