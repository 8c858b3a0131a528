#pragma once
// Entry points of the game library.

namespace game {

/// Registers every game component type and its operations with the engine's registries.
void RegisterGameTypes();

}  // namespace game
