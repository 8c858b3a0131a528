#pragma once
// Static batching: a map's walls and floors that never move are merged into one mesh per
// material, drawn as one object each.

namespace dw {

class SceneObject;

/// Merges the meshes of every active, enabled MeshRenderer under `root` (root included) that
/// has a MeshFilter and one material, grouped by that material, into new children of `root`
/// named "Combined <material>"; the originals' renderers are disabled (their objects, colliders
/// and scripts stay). Renderers with several materials are left alone. Returns how many
/// renderers were merged.
int CombineStaticMeshes(SceneObject& root);

}  // namespace dw
