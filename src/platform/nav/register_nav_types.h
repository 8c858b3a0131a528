#pragma once
// Registration of the navigation component types, records and operations for scene data.

namespace dw {

/// Registers the navigation component types, records and operations with the type registries.
void RegisterNavTypes();

}  // namespace dw
