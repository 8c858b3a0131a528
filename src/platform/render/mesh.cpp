/*
 * Builds the procedural shapes and merged meshes, and keeps the table of named meshes. Shapes are
 * put together from faces, grids and discs that append to the same arrays, with AddTriangle
 * settling the winding of each triangle from its normals. MarkChanged must follow the last edit,
 * since it derives the bounds and raises the version; Named does this for the shapes and Combine
 * for itself. The library builds the six shapes on first use and guards its map with a mutex.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace dw {
namespace {

// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint64_t> gNextMeshUid{1};
constexpr float kPi = 3.14159265358979f;

// Appends a triangle, turned so that it is clockwise seen from the side its normals face: then
// cross(b - a, c - a) points along the normal.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // The sum of the corner normals serves only as a direction, so it needs no normalising. Callers
  // must have added all three vertices with their normals first.
  Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  Vec3 cr = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(cr, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A face of `size` centred at `c` with outward normal `n`; `up` is the face's texture up.
void AddFace(Mesh& m, Vec3 c, Vec3 n, Vec3 up, float half) {
  // Points to the right as seen from in front of the face: for n = (0, 0, -1) and up = (0, 1, 0)
  // the cross product is (1, 0, 0), so texture u grows along +X.
  Vec3 u = glm::cross(up, -n) * half;
  Vec3 v = up * half;
  uint32_t i0 = AddVertex(m, c - u - v, n, {0, 0});
  uint32_t i1 = AddVertex(m, c + u - v, n, {1, 0});
  uint32_t i2 = AddVertex(m, c + u + v, n, {1, 1});
  uint32_t i3 = AddVertex(m, c - u + v, n, {0, 1});
  AddTriangle(m, i0, i3, i2);
  AddTriangle(m, i0, i2, i1);
}

// A grid of (segments + 1) x (rings + 1) vertices from a position function.
template <class F>
void AddGrid(Mesh& m, int segments, int rings, F&& at) {
  // Indices count from here, so a grid can be added to a mesh that already has vertices.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      Vec3 p, n;
      // Both counts must be at least 1, as they divide here. On a closed shape the last column
      // repeats the positions of the first but has u = 1 instead of 0, so the texture doesn't run
      // backwards across the last cell.
      Vec2 uv{static_cast<float>(s) / segments, static_cast<float>(r) / rings};
      at(uv.x, uv.y, p, n);
      AddVertex(m, p, n, uv);
    }
  auto idx = [&](int s, int r) { return base + static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Two triangles per cell: 24 segments and 16 rings give 25 * 17 = 425 vertices and 768
      // triangles. The position function may sweep either way round, because AddTriangle corrects
      // the order.
      AddTriangle(m, idx(s, r), idx(s + 1, r), idx(s + 1, r + 1));
      AddTriangle(m, idx(s, r), idx(s + 1, r + 1), idx(s, r + 1));
    }
}

void AddDisc(Mesh& m, float y, Vec3 n, int segments) {
  // The disc has vertices of its own, even where its rim meets a cylinder wall, because the flat
  // cap needs other normals there.
  uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  // The rim's first point is repeated at the end, so the last triangle can use first + s + 1
  // without wrapping.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    Vec3 p{0.5f * std::cos(a), y, 0.5f * std::sin(a)};
    AddVertex(m, p, n, {0.5f + p.x, 0.5f + p.z});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, centre, first + s, first + s + 1);
}

MeshPtr Named(const char* name, MeshPtr m) {
  m->name = name;
  m->MarkChanged();
  return m;
}

struct Library {
  std::mutex mutex;
  std::map<std::string, MeshPtr, std::less<>> meshes;
  Library() {
    meshes["Cube"] = Mesh::Cube();
    meshes["Sphere"] = Mesh::Sphere();
    meshes["Cylinder"] = Mesh::Cylinder();
    meshes["Capsule"] = Mesh::Capsule();
    meshes["Plane"] = Mesh::Plane();
    meshes["Quad"] = Mesh::Quad();
  }
};

Library& TheLibrary() {
  static Library lib;
  return lib;
}

}  // namespace

Mesh::Mesh() : uid_(gNextMeshUid++) {}

void Mesh::MarkChanged() {
  // Raised before the empty check, so clearing a mesh also counts as a change.
  ++version_;
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

MeshPtr Mesh::Cube() {
  auto m = std::make_shared<Mesh>();
  // Each face brings four vertices, 24 in all; corners shared between faces would blend their
  // normals and lose the flat look.
  AddFace(*m, {0, 0, -0.5f}, kBack, kUp, 0.5f);
  AddFace(*m, {0, 0, 0.5f}, kForward, kUp, 0.5f);
  AddFace(*m, {-0.5f, 0, 0}, kLeft, kUp, 0.5f);
  AddFace(*m, {0.5f, 0, 0}, kRight, kUp, 0.5f);
  AddFace(*m, {0, 0.5f, 0}, kUp, kForward, 0.5f);
  AddFace(*m, {0, -0.5f, 0}, kDown, kBack, 0.5f);
  return Named("Cube", m);
}

MeshPtr Mesh::Sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  AddGrid(*m, segments, rings, [](float u, float v, Vec3& p, Vec3& n) {
    float theta = 2 * kPi * u, phi = kPi * v;
    // v runs from the bottom pole (phi = 0, y = -1) to the top one (phi = pi, y = 1). The normal
    // has unit length, so half of it is the position on a sphere of diameter 1.
    n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
    p = n * 0.5f;
  });
  return Named("Sphere", m);
}

MeshPtr Mesh::Cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  AddGrid(*m, segments, 1, [](float u, float v, Vec3& p, Vec3& n) {
    float theta = 2 * kPi * u;
    n = {std::cos(theta), 0, std::sin(theta)};
    p = {0.5f * n.x, -1.0f + 2.0f * v, 0.5f * n.z};
  });
  AddDisc(*m, 1.0f, kUp, segments);
  AddDisc(*m, -1.0f, kDown, segments);
  return Named("Cylinder", m);
}

MeshPtr Mesh::Capsule(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  // Two hemispheres of radius 0.5 whose centres sit 0.5 above and below the middle, joined by
  // the band between their equators.
  AddGrid(*m, segments, rings * 2 + 1, [rings](float u, float v, Vec3& p, Vec3& n) {
    float theta = 2 * kPi * u;
    int total = rings * 2 + 1;
    // Recovers the row number from v, rounding because r / total * total may fall just short of a
    // whole number. With 8 rings, rows 0 to 8 form the lower half and 9 to 17 the upper. Rows 8
    // and 9 both lie on an equator (phi = pi / 2), at y = -0.5 and y = 0.5, and the cells between
    // them are the straight band.
    int r = static_cast<int>(std::lround(v * total));
    float phi;
    float yOffset;
    if (r <= rings) {
      phi = 0.5f * kPi * r / rings;
      yOffset = -0.5f;
    } else {
      phi = 0.5f * kPi + 0.5f * kPi * (r - rings - 1) / rings;
      yOffset = 0.5f;
    }
    n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
    p = n * 0.5f + Vec3{0, yOffset, 0};
  });
  return Named("Capsule", m);
}

MeshPtr Mesh::Plane(int cells) {
  auto m = std::make_shared<Mesh>();
  AddGrid(*m, cells, cells, [](float u, float v, Vec3& p, Vec3& n) {
    n = kUp;
    p = {-5.0f + 10.0f * u, 0, -5.0f + 10.0f * v};
  });
  return Named("Plane", m);
}

MeshPtr Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  AddFace(*m, {0, 0, 0}, kBack, kUp, 0.5f);
  return Named("Quad", m);
}

Mesh::SubMesh Mesh::submesh(size_t i) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  return submeshes[i < submeshes.size() ? i : submeshes.size() - 1];
}

MeshPtr Mesh::Combine(const std::vector<std::pair<const Mesh*, Mat4>>& parts, bool submeshPerPart) {
  auto m = std::make_shared<Mesh>();
  for (const auto& [part, matrix] : parts) {
    // A null part gets no submesh, so later parts move down: in {A, null, B}, B becomes submesh 1,
    // and the material order has to match.
    if (!part) continue;
    uint32_t firstIndex = static_cast<uint32_t>(m->indices.size());
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1, 1, 0) into (0.5, 1, 0) before normalising. The matrix must be invertible.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    // A mirroring transform turns the winding; keep the triangles clockwise from the front.
    bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
    for (size_t i = 0; i < part->positions.size(); ++i) {
      m->positions.push_back(Vec3(matrix * Vec4(part->positions[i], 1.0f)));
      // Missing normals and texture coordinates are filled in, so the three arrays stay equally
      // long and the next part's base fits them all.
      Vec3 n = i < part->normals.size() ? part->normals[i] : kUp;
      m->normals.push_back(glm::normalize(normalMatrix * n));
      m->uvs.push_back(i < part->uvs.size() ? part->uvs[i] : Vec2(0.0f));
    }
    for (size_t i = 0; i + 2 < part->indices.size(); i += 3) {
      // Part indices start at 0, so they are shifted past the vertices already merged: index 3 of
      // a second cube becomes 24 + 3 = 27.
      uint32_t a = base + part->indices[i], b = base + part->indices[i + 1], c = base + part->indices[i + 2];
      if (mirrored) std::swap(b, c);
      m->indices.insert(m->indices.end(), {a, b, c});
    }
    if (submeshPerPart)
      m->submeshes.push_back({firstIndex, static_cast<uint32_t>(m->indices.size()) - firstIndex});
  }
  m->name = "Combined";
  m->MarkChanged();
  return m;
}

MeshPtr MeshLibrary::Find(std::string_view name) {
  Library& lib = TheLibrary();
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto it = lib.meshes.find(name);
  // The shared pointer is copied under the lock, so the mesh stays alive for the caller even if
  // Add replaces the entry.
  return it == lib.meshes.end() ? nullptr : it->second;
}

void MeshLibrary::Add(std::string name, MeshPtr mesh) {
  Library& lib = TheLibrary();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (mesh && mesh->name.empty()) mesh->name = name;
  lib.meshes[std::move(name)] = std::move(mesh);
}

bool AssetField<MeshPtr>::FromName(std::string_view name, MeshPtr& out, std::string& error) {
  if (name.empty()) {
    out = nullptr;
    return true;
  }
  out = MeshLibrary::Find(name);
  if (!out) error = "no mesh named " + std::string(name);
  return out != nullptr;
}

}  // namespace dw
