#pragma once
// NavGeometrySources: the walkable geometry other subsystems hand to the navigation bake (static
// colliders, navigation-static renderers). Navigation does not know their component types, so
// the runner registers a source for each.

#include <functional>
#include <string>

#include "platform/core/layers.h"
#include "platform/math/math.h"

namespace dw {

class SceneObject;

namespace detail {
struct NavGeometry;
}

/// Appends world-space triangles to the geometry a bake voxelises.
class NavGeometryBuilder {
 public:
  explicit NavGeometryBuilder(detail::NavGeometry& geometry) : geometry_(&geometry) {}

  /// Adds a vertex at world position `p` and returns its index; -1 (and nothing added) for a
  /// position that is not finite.
  int AddVertex(Vec3 p);
  /// Adds the triangle of vertices `a`, `b`, `c` (indices from AddVertex); (b - a) x (c - a)
  /// points out of the solid, so a floor's top is wound to face up. False, and nothing added,
  /// for an index that names no vertex; degenerate triangles are dropped quietly.
  bool AddTriangle(int a, int b, int c);
  int vertexCount() const;

 private:
  detail::NavGeometry* geometry_;
};

class NavGeometrySources {
 public:
  /// Appends the geometry under `root` (itself and its active descendants) on a layer in `mask`.
  using Source = std::function<void(const SceneObject& root, LayerMask mask, NavGeometryBuilder& out)>;

  /// Adds the source named `name`, or replaces the one of that name (so registering twice is
  /// harmless). Every bake calls the sources in the order added.
  static void Add(const std::string& name, Source source);
  /// Removes the source named `name`; false when there is none.
  static bool Remove(const std::string& name);
  /// Runs every source over `root`.
  static void CollectAll(const SceneObject& root, LayerMask mask, NavGeometryBuilder& out);
};

}  // namespace dw
