#pragma once
// MeshRenderer: draws the MeshFilter's mesh of its object with its materials: material i draws
// submesh i (materials past the last submesh draw the last one again, over it). Disabling it
// hides the mesh.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"

namespace dw {

class MeshFilter;

class MeshRenderer : public Component {
  DW_COMPONENT(MeshRenderer, Component)
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& o)
      : Component(o), navigationStatic(o.navigationStatic), sharedMaterials_(o.sharedMaterials_) {}

  /// Its mesh is walkable ground (or an obstacle) for the navigation bake of the map it is on.
  bool navigationStatic = false;

  template <class V>
  void Fields(V& v) {
    v("materials", sharedMaterials_);
    v("navigationStatic", navigationStatic);
  }

  /// This renderer's own copies of its materials, made on first use, so changing them changes
  /// no other renderer.
  const std::vector<MaterialPtr>& materials();
  /// The first of materials() (null when there is none).
  Material* material();
  /// The materials as authored, possibly shared with other renderers.
  const std::vector<MaterialPtr>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> m);
  void SetSharedMaterial(MaterialPtr m) { SetSharedMaterials({std::move(m)}); }

  /// The MeshFilter of the same object (looked up again whenever the one found before is gone).
  MeshFilter* filter();

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;

 private:
  std::vector<MaterialPtr> sharedMaterials_;
  bool instanced_ = false;
  Ref<MeshFilter> filter_;
};

}  // namespace dw
