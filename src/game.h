#pragma once
// Entry points of the game library.

namespace dw {
class Engine;
}

namespace game {

/// Registers every game component type and its operations with the engine's registries, one
/// function per game folder (RegisterCoreTypes ... RegisterServicesTypes); nothing else calls those.
void RegisterGameTypes();

/// Creates every map of the loaded scene's chapter table at the origin, as PlayChapter would, so
/// that the navigation tools bake and check their meshes; does nothing in a scene without one.
void CreateChapterMaps(dw::Engine& engine);

}  // namespace game
