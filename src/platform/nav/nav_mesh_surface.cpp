#include "platform/nav/nav_mesh_surface.h"

#include <DetourNavMeshQuery.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/data/field_io.h"
#include "platform/nav/internal/nav_bake.h"
#include "platform/nav/nav_geometry_sources.h"
#include "platform/nav/navigation_system.h"

namespace dw {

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
  std::unique_ptr<detail::NavMeshData> baked = detail::BakeNavMesh(geometry, system_->settings(), error);
  bakeSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  bool wasLive = live_;
  if (wasLive) system_->RemoveSurface(this);
  data_ = std::move(baked);
  if (!data_) {
    Log("NavMeshSurface on \"{}\": no navigation mesh: {}", ObjectPath(*gameObject()), error);
    return false;
  }
  if (wasLive || isActiveAndEnabled()) system_->AddSurface(this);
  return true;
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
  if (off.x > maxDistance || off.y > maxDistance || off.z > maxDistance) return false;
  hit = found;
  return true;
}

}  // namespace dw
