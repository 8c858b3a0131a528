#pragma once

namespace game {

/// Registers the ad managers' component types and operations.
void RegisterServicesTypes();

}  // namespace game
