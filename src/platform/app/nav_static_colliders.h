#pragma once
// Navigation-static colliders: the solid colliders of a map that nothing moves are the ground
// and walls the navigation bake voxelises.

namespace dw {

/// Adds the "static colliders" geometry source to the navigation bake: for the bake's root and
/// its active descendants on a layer in the bake's mask (skipping anything on or under a rigid
/// body, which moves), each enabled box, sphere and capsule collider that is not a trigger
/// gives its solid's triangles in world space; character controllers are left out. Registering
/// again replaces it.
void RegisterNavigationStaticColliders();

}  // namespace dw
