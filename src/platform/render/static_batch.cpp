/*
 * Merges the meshes of renderers that share a single material into one new child object per
 * material. It first collects all eligible renderers into groups, then builds the combined
 * objects, so objects created here are not gathered in the same call.
 */
#include "platform/render/static_batch.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace dw {

int CombineStaticMeshes(SceneObject& root) {
  Engine* engine = root.engine();
  if (!engine) return 0;
  // Grouped by material, in the order the renderers are met, so the result does not depend on
  // where the materials live in memory.
  std::vector<MaterialPtr> order;
  std::map<const Material*, std::vector<MeshRenderer*>> groups;
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || r->sharedMaterials().size() != 1 || !r->sharedMaterials()[0]) continue;
    MeshFilter* f = r->filter();
    if (!f || !f->mesh || f->mesh->indices.empty()) continue;
    const MaterialPtr& m = r->sharedMaterials()[0];
    auto& list = groups[m.get()];
    if (list.empty()) order.push_back(m);
    list.push_back(r);
  }
  const Mat4 toRoot = root.transform()->worldToLocalMatrix();
  int merged = 0;
  for (const MaterialPtr& m : order) {
    std::vector<MeshRenderer*>& list = groups[m.get()];
    // A material used by one renderer gains nothing from merging, so that renderer stays enabled
    // and is not counted.
    if (list.size() < 2) continue;
    std::vector<std::pair<const Mesh*, Mat4>> parts;
    parts.reserve(list.size());
    for (MeshRenderer* r : list)
      parts.emplace_back(r->filter()->mesh.get(), toRoot * r->transform()->localToWorldMatrix());
    MeshPtr mesh = Mesh::Combine(parts);
    SceneObject* o = engine->CreateObject("Combined " + (m->name.empty() ? std::string("material") : m->name),
                                          root.transform());
    // The vertices are already in root's space, so any other local transform would shift the
    // merged mesh away from the originals.
    o->transform()->SetLocalPositionAndRotation(Vec3(0.0f), Quat(1, 0, 0, 0));
    o->transform()->SetLocalScale(Vec3(1.0f));
    o->SetLayer(root.layer());
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    // Disabled renderers fail the isActiveAndEnabled test above, so a later call does not merge
    // them again.
    for (MeshRenderer* r : list) r->SetEnabled(false);
    merged += static_cast<int>(list.size());
  }
  return merged;
}

}  // namespace dw
