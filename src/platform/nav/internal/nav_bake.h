#pragma once
// The bake: triangles of a map's static geometry (from the geometry sources), voxelised tile by tile (on
// several threads) and joined into one Detour mesh.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/nav/navigation_settings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace dw::detail {

/// Triangle soup in world space; every triangle's (v1 - v0) x (v2 - v0) faces out of its solid.
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per triangle

  void Clear() {
    vertices.clear();
    triangles.clear();
  }
  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  /// The lowest height of any vertex (0 without vertices).
  float lowestY() const {
    float y = vertices.empty() ? 0.0f : vertices[1];
    for (size_t i = 1; i < vertices.size(); i += 3) y = std::min(y, vertices[i]);
    return y;
  }
};

/// A baked mesh and the query object agents share. Owns both.
struct NavMeshData {
  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::unique_ptr<dtQueryFilter> filter;
  int polygonCount = 0;
  Vec3 boundsMin{0.0f}, boundsMax{0.0f};
  /// For each polygon, the number of the island it belongs to: polygons of one island reach
  /// each other, polygons of two never do.
  std::vector<int> islands;
  /// Where each tile's polygons start in `islands` (one more entry than there are tiles).
  std::vector<int> tileBase;

  /// The island of polygon `ref` (-1 for a reference not of this mesh).
  int IslandOf(uint64_t ref) const;
};

/// Hash of everything a bake depends on: the triangles, the settings and the bake itself.
uint64_t NavBakeKey(const NavGeometry& geometry, const NavigationSettings& settings);
/// The mesh as the bytes of a .navmesh file, stamped with `key`.
std::vector<uint8_t> SaveNavMesh(const NavMeshData& data, uint64_t key);
/// The mesh a .navmesh file holds; null with `error` set when the file is damaged or was baked
/// from other geometry or settings than `key` says.
std::unique_ptr<NavMeshData> LoadNavMesh(const std::vector<uint8_t>& bytes, uint64_t key, std::string& error);

/// Bakes `geometry`; null with `error` set when nothing walkable came out or Recast failed.
std::unique_ptr<NavMeshData> BakeNavMesh(const NavGeometry& geometry, const NavigationSettings& settings,
                                         std::string& error);

}  // namespace dw::detail
