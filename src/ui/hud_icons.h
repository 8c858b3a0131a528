#pragma once
// The HUD's icons: flat shapes in one colour (the image's tint), registered by name so scene
// files can write "key", "crayon", "rocket", "battery", "drone", "remote", "use", "teleport",
// "speed" and the toy silhouettes "toy_duck", "toy_bear", "toy_robot", "toy_car", "toy_ball".

namespace game {

/// Registers the HUD's icons with the sprite library; before any scene that names them loads.
void RegisterHudIcons();

}  // namespace game
