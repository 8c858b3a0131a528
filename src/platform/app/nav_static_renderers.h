#pragma once
// Navigation-static renderers: the meshes of MeshRenderers marked navigationStatic join the
// navigation bake of the map they are on, so ground that has no collider is still walkable.

namespace dw {

/// Adds the "navigation-static renderers" geometry source to the navigation bake: for the
/// bake's root and its active descendants on a layer in the bake's mask (skipping anything on
/// or under a rigid body, which moves), each enabled MeshRenderer with navigationStatic set
/// gives its MeshFilter's triangles in world space. Registering again replaces it.
void RegisterNavigationStaticRenderers();

}  // namespace dw
