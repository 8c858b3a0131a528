/*
 * Keeps one process-wide list of named geometry sources and the builder they write into. Sources
 * are registered with Add; a bake then calls CollectAll, which runs them in turn over a map's
 * root, and their triangles pile up in the one NavGeometry behind the builder.
 */
#include "platform/nav/nav_geometry_sources.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/nav/internal/nav_bake.h"

namespace dw {
namespace {

struct NamedSource {
  std::string name;
  NavGeometrySources::Source source;
};

// Built on the first call, so a source can be registered even during static initialisation.
std::vector<NamedSource>& TheSources() {
  static std::vector<NamedSource> sources;
  return sources;
}

}  // namespace

int NavGeometryBuilder::AddVertex(Vec3 p) {
  // The -1 can be passed straight on: AddTriangle refuses negative indices.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return -1;
  geometry_->vertices.insert(geometry_->vertices.end(), {p.x, p.y, p.z});
  return geometry_->vertexCount() - 1;
}

bool NavGeometryBuilder::AddTriangle(int a, int b, int c) {
  const int n = geometry_->vertexCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return false;
  auto at = [&](int i) {
    const float* v = &geometry_->vertices[static_cast<size_t>(3 * i)];
    return Vec3(v[0], v[1], v[2]);
  };
  Vec3 va = at(a);
  Vec3 normal = glm::cross(at(b) - va, at(c) - va);
  // The squared length is (2 x area)², so legs of 0.0005 at a right angle give 6.25e-14 and are
  // dropped. The result is still true, since the indices were valid.
  if (glm::dot(normal, normal) < 1e-12f) return true;
  geometry_->triangles.insert(geometry_->triangles.end(), {a, b, c});
  return true;
}

int NavGeometryBuilder::vertexCount() const { return geometry_->vertexCount(); }

void NavGeometrySources::Add(const std::string& name, Source source) {
  for (NamedSource& s : TheSources())
    if (s.name == name) {
      // Replaced in place, so the source keeps its turn in the calling order.
      s.source = std::move(source);
      return;
    }
  TheSources().push_back({name, std::move(source)});
}

bool NavGeometrySources::Remove(const std::string& name) {
  auto& sources = TheSources();
  for (auto it = sources.begin(); it != sources.end(); ++it)
    if (it->name == name) {
      sources.erase(it);
      return true;
    }
  return false;
}

void NavGeometrySources::CollectAll(const SceneObject& root, LayerMask mask, NavGeometryBuilder& out) {
  // A copy, so that a source adding or removing sources cannot pull the list from under the loop.
  const std::vector<NamedSource> sources = TheSources();
  for (const NamedSource& s : sources)
    if (s.source) s.source(root, mask, out);
}

}  // namespace dw
