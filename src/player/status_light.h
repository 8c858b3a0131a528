#pragma once
// The status light of an item: the second material of its changeColorElevator renderer shows
// whether the item has done its job (green) or refused (red).

#include <cstdint>

namespace game {

class Items;

/// What a status light shows. Values are explicit for scene bindings.
enum class StatusLight : int32_t { Green = 0, Red = 1 };

/// Turns `item`'s status light green or red: the second material of its changeColorElevator
/// gets textureGreen or textureRed as "mainTexture" and green (0, 1, 0, 1) or red (1, 0, 0, 1)
/// as "_EmissionColor". The textures come from `textures` (a linked light shows the textures of
/// the button that lights it), or from `item` itself when that is null. An item without a light
/// is left alone; a light with fewer than two materials logs one line and changes nothing.
void TurnStatusLight(Items& item, StatusLight state, const Items* textures = nullptr);

}  // namespace game
