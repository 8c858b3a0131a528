#pragma once

namespace game {

/// Registers the player-side component types with the engine's registries.
void RegisterPlayerTypes();

}  // namespace game
