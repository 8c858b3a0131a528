#pragma once
// Registration of the menu, popup and screen types with the engine's registries.

namespace game {

/// Makes the menus, popups, their managers and their enums known to scene files, and their
/// operations callable from scene bindings. Calling it twice is harmless.
void RegisterMenuTypes();

}  // namespace game
