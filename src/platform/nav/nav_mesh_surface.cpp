/*
 * Gives a map object its navigation mesh and offers it to the NavigationSystem while the object is
 * enabled. Awake finds the system, and without one nothing is baked. The first OnEnable runs Bake,
 * which collects the geometry, hashes it with the settings, and takes the mesh from a file with
 * that key or else builds it. The mesh then stays in data_ across disabling, where SamplePosition
 * and WriteMeshFile use it.
 */
#include "platform/nav/nav_mesh_surface.h"

#include <DetourNavMeshQuery.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/data/field_io.h"
#include "platform/nav/internal/nav_bake.h"
#include "platform/nav/nav_geometry_sources.h"
#include "platform/nav/navigation_system.h"

namespace dw {

namespace {

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
  // An empty file gives an empty vector, not nullopt, so it is left to LoadNavMesh to judge.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other) : Component(other), layerMask(other.layerMask) {}

int NavMeshSurface::polygonCount() const { return data_ ? data_->polygonCount : 0; }

void NavMeshSurface::Awake() {
  if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<NavigationSystem>();
  if (!system_)
    Log("NavMeshSurface on \"{}\": the engine has no NavigationSystem; nothing is baked",
        ObjectPath(*gameObject()));
}

void NavMeshSurface::OnEnable() {
  if (!system_) return;
  // baked_ is also set by a bake that failed, so enabling again does not retry; only an explicit
  // Bake() does.
  if (!baked_) Bake();
  if (data_) system_->AddSurface(this);
}

void NavMeshSurface::OnDisable() {
  if (system_ && live_) system_->RemoveSurface(this);
}

bool NavMeshSurface::Bake() {
  if (!system_) return false;
  baked_ = true;
  auto begin = std::chrono::steady_clock::now();
  detail::NavGeometry geometry;
  NavGeometryBuilder builder(geometry);
  NavGeometrySources::CollectAll(*gameObject(), layerMask, builder);
  std::string error;
  // Hashed before the file is tried, because the key decides whether the file still fits. It is
  // kept for WriteMeshFile to stamp the same mesh with.
  key_ = detail::NavBakeKey(geometry, system_->settings());
  std::unique_ptr<detail::NavMeshData> baked;
  fromFile_ = false;
  if (const std::string& folder = system_->bakedMeshFolder(); !folder.empty()) {
    std::string why;
    const std::string path = folder + "/" + meshFileName();
    if (auto bytes = ReadWhole(path)) baked = detail::LoadNavMesh(*bytes, key_, why);
    else why = "there is no such file";
    fromFile_ = baked != nullptr;
    if (!baked)
      Log("NavMeshSurface on \"{}\": {} not used ({}); baking now (dronewalk --bake-nav ships a new one)",
          ObjectPath(*gameObject()), path, why);
  }
  if (!baked) baked = detail::BakeNavMesh(geometry, system_->settings(), error);
  bakeSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  bool wasLive = live_;
  // The surface must leave the system before the assignment below, which destroys the old mesh and
  // its query.
  if (wasLive) system_->RemoveSurface(this);
  data_ = std::move(baked);
  if (!data_) {
    Log("NavMeshSurface on \"{}\": no navigation mesh: {}", ObjectPath(*gameObject()), error);
    return false;
  }
  // A bake on an inactive map only stores the mesh; the next OnEnable adds it.
  if (wasLive || isActiveAndEnabled()) system_->AddSurface(this);
  return true;
}

std::string NavMeshSurface::meshFileName() const {
  std::string name = gameObject()->name();
  // "Map 1/b" becomes "Map_1_b.navmesh". The cast matters because isalnum is undefined for
  // negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') c = '_';
  return name + ".navmesh";
}

bool NavMeshSurface::WriteMeshFile(const std::string& folder, std::string& error) const {
  if (!data_) {
    error = "the map has no navigation mesh";
    return false;
  }
  std::vector<uint8_t> bytes = detail::SaveNavMesh(*data_, key_);
  std::error_code ec;
  // The result is not checked here: without the folder the stream below fails to open, and the
  // rename reuses ec.
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/" + meshFileName();
  // Written under a temporary name and renamed once complete, so a failed write leaves an existing
  // mesh file as it was.
  std::ofstream out(path + ".new", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close(), which flushes, so this one check covers opening, writing and closing.
  if (!out) {
    error = path + ": cannot write the file";
    return false;
  }
  std::filesystem::rename(path + ".new", path, ec);
  if (ec) error = path + ": " + ec.message();
  return !ec;
}

std::string NavMeshSurface::CheckMeshFile(const std::string& folder) const {
  if (!system_) return "the engine has no NavigationSystem";
  // Collects the geometry afresh instead of using key_, so changes since the last bake show up.
  // The loaded mesh is discarded, and the surface's own mesh and key stay untouched.
  detail::NavGeometry geometry;
  NavGeometryBuilder builder(geometry);
  NavGeometrySources::CollectAll(*gameObject(), layerMask, builder);
  const std::string path = folder + "/" + meshFileName();
  auto bytes = ReadWhole(path);
  if (!bytes) return path + ": there is no such file";
  std::string why;
  if (!detail::LoadNavMesh(*bytes, detail::NavBakeKey(geometry, system_->settings()), why))
    return path + ": " + why;
  return {};
}

bool NavMeshSurface::SamplePosition(Vec3 position, float maxDistance, Vec3& hit) const {
  if (!data_) return false;
  float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(
          data_->query->findNearestPoly(&position.x, extents, data_->filter.get(), &ref, nearest)) ||
      !ref)
    return false;
  // The search takes polygons whose bounds reach into the box; the nearest point may lie outside.
  Vec3 found(nearest[0], nearest[1], nearest[2]);
  Vec3 off = glm::abs(found - position);
  // The limit holds per axis, not as a radius: with maxDistance 1, an offset of (0.9, 0.9, 0.9)
  // passes although it is about 1.56 long. `hit` is written only on success.
  if (off.x > maxDistance || off.y > maxDistance || off.z > maxDistance) return false;
  hit = found;
  return true;
}

}  // namespace dw
