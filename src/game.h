#pragma once
// Entry points of the game library.

namespace game {

/// Registers every game component type and its operations with the engine's registries, one
/// function per game folder (RegisterCoreTypes ... RegisterServicesTypes); nothing else calls those.
void RegisterGameTypes();

}  // namespace game
