#pragma once
// Registration of the outside services' component types and operations for scene data.

namespace dw {

/// Registers AdCard and its operations ("Close", "Skip", "Click"). Safe to call more than once.
void RegisterServicesTypes();

}  // namespace dw
