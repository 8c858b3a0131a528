#pragma once
// Registration of the physics component types, enums and records for scene data.

namespace dw {

/// Registers the physics component types, enums and records with the type registries.
void RegisterPhysicsTypes();

}  // namespace dw
