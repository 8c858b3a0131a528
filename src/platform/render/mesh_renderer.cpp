/*
 * Registers enabled renderers with the render world and settles which materials and mesh filter
 * they use. Materials stay shared until materials() or material() is called, which swaps in
 * private copies once; SetSharedMaterials starts that over.
 */
#include "platform/render/mesh_renderer.h"

#include <memory>

#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"

namespace dw {

void MeshRenderer::OnEnable() { RenderWorld::Get().meshRenderers.Add(this, slot); }
void MeshRenderer::OnDisable() { RenderWorld::Get().meshRenderers.Remove(slot); }

const std::vector<MaterialPtr>& MeshRenderer::materials() {
  if (!instanced_) {
    instanced_ = true;
    for (MaterialPtr& m : sharedMaterials_)
      if (m) {
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (Instance)";
        // Replaces the entry in the member list itself, so later calls return these same copies.
        m = std::move(copy);
      }
  }
  return sharedMaterials_;
}

Material* MeshRenderer::material() {
  const auto& list = materials();
  return list.empty() ? nullptr : list[0].get();
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
  sharedMaterials_ = std::move(m);
  instanced_ = false;
}

MeshFilter* MeshRenderer::filter() {
  // Searches the object again while the cached handle gives null.
  MeshFilter* f = filter_.Get();
  if (!f) {
    f = gameObject()->GetComponent<MeshFilter>();
    filter_ = f;
  }
  return f;
}

}  // namespace dw
