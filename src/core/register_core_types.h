#pragma once

namespace game {

/// Registers the game core's component types, records, enums and operations, and those of the
/// player, world and service components the core works with.
void RegisterCoreTypes();

}  // namespace game
