#pragma once
// Mesh: triangle geometry on the CPU (positions, normals, texture coordinates, indices) and the
// procedural shapes the maps are built from. Meshes are shared assets, named in scene files by
// their library name ("Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/asset_field.h"
#include "platform/math/math.h"

namespace dw {

/// A mesh's box in its own space: centre and half sizes. (World-space boxes of colliders are
/// `Bounds`, with corners.)
struct MeshBounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};
};

class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  /// Triangles, three indices each, clockwise seen from the front (the left-handed convention).
  std::vector<uint32_t> indices;
  /// Index ranges drawn by the renderer's materials in order (material i draws submesh i);
  /// empty means one submesh holding every index.
  struct SubMesh {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  std::vector<SubMesh> submeshes;
  /// Submesh `i` (the whole mesh when there are none; the last one for i past the end).
  SubMesh submesh(size_t i) const;

  /// Recomputes the bounds and marks the GPU copy stale; call after editing the arrays.
  void MarkChanged();
  const MeshBounds& bounds() const { return bounds_; }
  /// Unique per mesh for the life of the process (GPU caches key on it).
  uint64_t uid() const { return uid_; }
  /// Changes on every MarkChanged.
  uint64_t version() const { return version_; }
  size_t triangleCount() const { return indices.size() / 3; }

  // Procedural shapes, centred on the origin, with unit size unless stated.
  /// A 1x1x1 box with one flat face per side.
  static std::shared_ptr<Mesh> Cube();
  /// A sphere of diameter 1.
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  /// A cylinder of diameter 1 and height 2 (from y = -1 to 1), capped.
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  /// A capsule of diameter 1 and total height 2.
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
  /// A 10x10 plane in XZ facing up, subdivided so lights fall off smoothly across it.
  static std::shared_ptr<Mesh> Plane(int cells = 10);
  /// A 1x1 quad in XY facing -Z (towards a camera looking along +Z).
  static std::shared_ptr<Mesh> Quad();

  /// One mesh holding every (mesh, transform) pair, positions and normals transformed; with
  /// `submeshPerPart` each part becomes its own submesh (for several materials).
  static std::shared_ptr<Mesh> Combine(const std::vector<std::pair<const Mesh*, Mat4>>& parts,
                                       bool submeshPerPart = false);

 private:
  MeshBounds bounds_;
  uint64_t uid_;
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Named meshes scene files can use; the procedural shapes are always there.
class MeshLibrary {
 public:
  /// The mesh named `name`, or null.
  static MeshPtr Find(std::string_view name);
  /// Adds (or replaces) a named mesh.
  static void Add(std::string name, MeshPtr mesh);
};

template <>
struct AssetField<MeshPtr> {
  static constexpr const char* kKind = "mesh";
  static bool FromName(std::string_view name, MeshPtr& out, std::string& error);
  static std::string ToName(const MeshPtr& value) { return value ? value->name : std::string(); }
};

}  // namespace dw
