#pragma once

namespace game {

/// Registers the world's component types, enums and records with the engine's registries.
void RegisterWorldTypes();

}  // namespace game
