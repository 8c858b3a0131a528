#pragma once

namespace game {

/// Registers the game core's component types, records, enums and operations.
void RegisterCoreTypes();

}  // namespace game
