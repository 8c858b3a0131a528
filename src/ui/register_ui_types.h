#pragma once

namespace game {

/// Registers the menus, popups, their managers and their enums, and the operations scene
/// bindings call on them. Calling it twice is harmless.
void RegisterUiTypes();

}  // namespace game
