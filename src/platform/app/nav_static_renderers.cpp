#include "platform/app/nav_static_renderers.h"

#include <utility>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_geometry_sources.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace dw {
namespace {

void AddMesh(const Mesh& mesh, const Mat4& toWorld, NavGeometryBuilder& out) {
  std::vector<int> at;
  at.reserve(mesh.positions.size());
  for (const Vec3& p : mesh.positions) at.push_back(out.AddVertex(Vec3(toWorld * Vec4(p, 1.0f))));
  // A mirroring transform turns the winding over; turn it back so floors still face up.
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= at.size() || b >= at.size() || c >= at.size())
      continue;  // a broken mesh draws nothing there either
    if (mirrored) std::swap(b, c);
    out.AddTriangle(at[a], at[b], at[c]);
  }
}

void Collect(const SceneObject& o, LayerMask mask, NavGeometryBuilder& out) {
  if (o.GetComponent<Rigidbody>()) return;  // it and everything under it moves
  if (mask.Contains(o.layer())) {
    const MeshFilter* filter = o.GetComponent<MeshFilter>();
    for (const Component* c : o.components()) {
      auto* renderer = dynamic_cast<const MeshRenderer*>(c);
      if (!renderer || !renderer->enabled() || !renderer->navigationStatic) continue;
      if (filter && filter->mesh) AddMesh(*filter->mesh, o.transform()->localToWorldMatrix(), out);
      break;  // a second renderer draws the same mesh again
    }
  }
  for (const Transform* child : o.transform()->children())
    if (child->gameObject()->activeSelf()) Collect(*child->gameObject(), mask, out);
}

}  // namespace

void RegisterNavigationStaticRenderers() {
  NavGeometrySources::Add(
      "navigation-static renderers",
      [](const SceneObject& root, LayerMask mask, NavGeometryBuilder& out) { Collect(root, mask, out); });
}

}  // namespace dw
