#include "platform/nav/nav_agent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/data/field_io.h"
#include "platform/nav/internal/nav_bake.h"
#include "platform/nav/nav_debug_draw.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"

namespace dw {
namespace detail {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 6;

struct AgentPath {
  dtPathCorridor corridor;
  dtPolyRef polys[kMaxPathPolys];
  float corners[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
  int cornerCount = 0;
};

}  // namespace detail

namespace {

// Moves of the transform smaller than this are our own writes read back through a parent.
constexpr float kPlacedTolerance = 1e-3f;
// A destination that moved less than this since the last frame changes nothing.
constexpr float kSameDestination = 1e-3f;
// A followed destination may drift this far from where the path was searched before the
// path is searched again (sliding its end along keeps it valid, not shortest).
constexpr float kReplanDrift = 2.0f;
constexpr int kMaxNearbyPolys = 256;
constexpr float kArriveEpsilon = 1e-3f;

Vec3 V(const float* p) { return Vec3(p[0], p[1], p[2]); }

float Distance2D(Vec3 a, Vec3 b) {
  float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

/// The nearest polygon to `p`: first close by, then within a wide box (a destination well off
/// the mesh still resolves to the nearest point of it).
dtPolyRef NearestPoly(const detail::NavMeshData& data, Vec3 p, const NavigationSettings& s, Vec3& nearest) {
  const float close[3] = {2.0f * s.agentRadius + 0.5f, s.agentHeight + s.agentClimb,
                          2.0f * s.agentRadius + 0.5f};
  const float wide[3] = {50.0f, 50.0f, 50.0f};
  for (const float* extents : {close, wide}) {
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusSucceed(data.query->findNearestPoly(&p.x, extents, data.filter.get(), &ref, out)) && ref) {
      nearest = V(out);
      return ref;
    }
  }
  return 0;
}

/// The point of island `island` nearest to `p`, searching boxes that grow until the nearest
/// point found lies inside the box searched (so nothing nearer can lie outside it).
dtPolyRef NearestOnIsland(const detail::NavMeshData& data, int island, Vec3 p, Vec3& nearest) {
  dtPolyRef polys[kMaxNearbyPolys];
  dtPolyRef best = 0;
  float bestDistance = 0;
  for (float half : {2.0f, 8.0f, 32.0f, 128.0f, 512.0f}) {
    const float extents[3] = {half, half, half};
    int count = 0;
    data.query->queryPolygons(&p.x, extents, data.filter.get(), polys, &count, kMaxNearbyPolys);
    for (int i = 0; i < count; ++i) {
      if (data.IslandOf(polys[i]) != island) continue;
      Vec3 q;
      if (dtStatusFailed(data.query->closestPointOnPoly(polys[i], &p.x, &q.x, nullptr))) continue;
      float d = glm::distance(p, q);
      if (!best || d < bestDistance) {
        best = polys[i];
        bestDistance = d;
        nearest = q;
      }
    }
    if (best && bestDistance <= half) break;
  }
  return best;
}

}  // namespace

NavAgent::NavAgent() = default;
NavAgent::NavAgent(const NavAgent& other) : Component(other) {}
NavAgent::~NavAgent() = default;

void NavAgent::Awake() {
  if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<NavigationSystem>();
  if (!system_) {
    Log("{} on \"{}\": the engine has no NavigationSystem; it will not move", GetType().name,
        ObjectPath(*gameObject()));
    return;
  }
  path_ = std::make_unique<detail::AgentPath>();
  path_->corridor.init(detail::kMaxPathPolys);
}

void NavAgent::OnEnable() {
  if (!system_) return;
  system_->AddAgent(this);
  needsPlace_ = true;
  speed_ = 0;
}

void NavAgent::OnDisable() {
  if (!system_) return;
  system_->RemoveAgent(this);
  speed_ = 0;
  velocity_ = Vec3(0.0f);
}

void NavAgent::SetDestination(Vec3 p) {
  if (hasDestination_ && glm::distance(p, destination_) < kSameDestination) return;
  destination_ = p;
  hasDestination_ = true;
  destinationChanged_ = true;
  arrived_ = false;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  destinationChanged_ = false;
  hasPath_ = false;
  arrived_ = false;
  speed_ = 0;
  velocity_ = Vec3(0.0f);
  if (path_) path_->cornerCount = 0;
  if (path_ && placed_) path_->corridor.reset(path_->corridor.getFirstPoly(), path_->corridor.getPos());
}

void NavAgent::Bind() {
  seenSurfaces_ = system_->surfacesVersion();
  surface_ = nullptr;
  placed_ = false;
  needsPlace_ = true;
  hasPath_ = false;
  // An agent under a map walks on that map's mesh; another takes the mesh it stands on.
  for (Transform* t = transform(); t; t = t->parent()) {
    if (auto* s = t->gameObject()->GetComponent<NavMeshSurface>()) {
      if (s->isLive()) surface_ = s;
      break;
    }
  }
  if (!surface_) {
    Vec3 p = transform()->position();
    float best = 0;
    for (NavMeshSurface* s : system_->surfaces()) {
      Vec3 nearest;
      if (!NearestPoly(*s->data(), p, system_->settings(), nearest)) continue;
      float d = glm::distance(nearest, p);
      if (!surface_ || d < best) {
        surface_ = s;
        best = d;
      }
    }
  }
  if (surface_) {
    loggedNoMesh_ = false;
  } else if (!loggedNoMesh_ && !system_->surfaces().empty()) {
    Log("{} on \"{}\": no navigation mesh near it; it stands still", GetType().name,
        ObjectPath(*gameObject()));
    loggedNoMesh_ = true;
  }
}

void NavAgent::Place(Vec3 p) {
  needsPlace_ = false;
  lastWritten_ = p;
  const detail::NavMeshData& data = *surface_->data();
  Vec3 nearest;
  dtPolyRef ref = NearestPoly(data, p, system_->settings(), nearest);
  placed_ = ref != 0;
  hasPath_ = false;
  arrived_ = false;
  speed_ = 0;
  path_->cornerCount = 0;
  if (!placed_) return;
  path_->corridor.reset(ref, &nearest.x);
  pathEnd_ = nearest;
  if (hasDestination_) destinationChanged_ = true;
}

void NavAgent::Plan() {
  const detail::NavMeshData& data = *surface_->data();
  dtPathCorridor& c = path_->corridor;
  destinationChanged_ = false;
  Vec3 endPoint;
  dtPolyRef endRef = NearestPoly(data, destination_, system_->settings(), endPoint);
  // A destination on another island (walled in, up where nothing climbs) is out of reach: the
  // agent heads for the closest point of its own island instead.
  const int island = data.IslandOf(c.getFirstPoly());
  const bool reachable = endRef && data.IslandOf(endRef) == island;
  if (!reachable) endRef = NearestOnIsland(data, island, destination_, endPoint);
  if (!endRef) {
    hasPath_ = false;
    pathEnd_ = V(c.getPos());
    return;
  }
  float moved = glm::distance(destination_, plannedDestination_);
  plannedDestination_ = destination_;
  if (hasPath_ && !truncated_ && drift_ + moved < kReplanDrift &&
      c.moveTargetPosition(&endPoint.x, data.query, data.filter.get()) &&
      Distance2D(V(c.getTarget()), endPoint) < 0.01f) {
    drift_ += moved;
    partial_ = !reachable;
    pathEnd_ = V(c.getTarget());
    arrived_ = false;
    return;
  }
  PlanPath(endRef, endPoint, reachable);
}

void NavAgent::PlanPath(uint64_t endRefBits, Vec3 endPoint, bool reachable) {
  const detail::NavMeshData& data = *surface_->data();
  dtPathCorridor& c = path_->corridor;
  const dtPolyRef endRef = static_cast<dtPolyRef>(endRefBits);
  int count = 0;
  dtStatus status = data.query->findPath(c.getFirstPoly(), endRef, c.getPos(), &endPoint.x, data.filter.get(),
                                         path_->polys, &count, detail::kMaxPathPolys);
  drift_ = 0;
  arrived_ = false;
  path_->cornerCount = 0;
  if (dtStatusFailed(status) || count == 0) {
    hasPath_ = false;
    pathEnd_ = V(c.getPos());
    return;
  }
  // The end polygon is on the agent's island, so a search that stops short of it ran out of
  // room (path buffer, node pool): the end of what it found is a waypoint.
  truncated_ = path_->polys[count - 1] != endRef;
  partial_ = !reachable;
  Vec3 end = endPoint;
  if (truncated_) data.query->closestPointOnPoly(path_->polys[count - 1], &endPoint.x, &end.x, nullptr);
  c.setCorridor(&end.x, path_->polys, count);
  pathEnd_ = end;
  hasPath_ = true;
  remaining_ = Distance2D(V(c.getPos()), end);
}

void NavAgent::Step(float dt) {
  if (seenSurfaces_ != system_->surfacesVersion()) Bind();
  if (!surface_) {
    velocity_ = Vec3(0.0f);
    return;
  }
  Vec3 p = transform()->position();
  if (needsPlace_ || glm::distance(p, lastWritten_) > kPlacedTolerance) Place(p);
  if (!placed_) {
    velocity_ = Vec3(0.0f);
    return;
  }
  // The end of a path cut short by the search's limits is a waypoint: search on from there.
  if (destinationChanged_ || (hasPath_ && arrived_ && truncated_)) Plan();
  Motion m = motion();
  if (!m.canMove || !hasPath_ || arrived_) {
    speed_ = 0;
    velocity_ = Vec3(0.0f);
    return;
  }
  if (dt <= 0) {
    velocity_ = Vec3(0.0f);
    return;
  }
  Walk(dt, m);
}

void NavAgent::Walk(float dt, const Motion& m) {
  const detail::NavMeshData& data = *surface_->data();
  dtPathCorridor& c = path_->corridor;
  detail::AgentPath& a = *path_;
  a.cornerCount = c.findCorners(a.corners, a.cornerFlags, a.cornerPolys, detail::kMaxCorners, data.query,
                                data.filter.get());
  const Vec3 start = V(c.getPos());
  float along = 0;
  Vec3 prev = start;
  for (int i = 0; i < a.cornerCount; ++i) {
    along += Distance2D(prev, V(&a.corners[3 * i]));
    prev = V(&a.corners[3 * i]);
  }
  const bool endInSight = a.cornerCount == 0 || (a.cornerFlags[a.cornerCount - 1] & DT_STRAIGHTPATH_END);
  const float stop = std::max(m.stoppingDistance, 0.0f);
  remaining_ = along;
  if (endInSight && along <= stop + kArriveEpsilon) {
    Arrive();
    velocity_ = Vec3(0.0f);
    return;
  }
  float topSpeed = std::max(m.maxSpeed, 0.0f);
  float desired = topSpeed;
  // Brake so as to come to rest at the end: v² = 2·a·d.
  if (endInSight && m.acceleration > 0)
    desired = std::min(desired, std::sqrt(2.0f * m.acceleration * (along - stop)));
  speed_ = std::min(speed_, topSpeed);
  speed_ = m.acceleration > 0 ? MoveTowards(speed_, desired, m.acceleration * dt) : desired;
  float step = speed_ * dt;
  if (endInSight) step = std::min(step, along - stop);

  float left = step;
  Vec3 from = start;
  for (int i = 0; i < a.cornerCount && left > 0; ++i) {
    Vec3 corner = V(&a.corners[3 * i]);
    float seg = Distance2D(from, corner);
    Vec3 to = seg <= left ? corner : from + (corner - from) * (left / seg);
    c.movePosition(&to.x, data.query, data.filter.get());
    left -= std::min(seg, left);
    from = V(c.getPos());
  }
  const Vec3 end = V(c.getPos());
  velocity_ = (end - start) / dt;
  remaining_ = std::max(0.0f, along - step);
  if (endInSight && along - step <= stop + kArriveEpsilon) Arrive();

  Transform* t = transform();
  t->SetPosition(end);
  lastWritten_ = t->position();
  Vec3 heading(end.x - start.x, 0, end.z - start.z);
  if (m.rotate && glm::dot(heading, heading) > 1e-10f) {
    Vec3 f = t->forward();
    float current = std::atan2(f.x, f.z) * kRad2Deg;
    float wanted = std::atan2(heading.x, heading.z) * kRad2Deg;
    float turn = DeltaAngle(current, wanted);
    if (m.angularSpeed > 0) turn = Clamp(turn, -m.angularSpeed * dt, m.angularSpeed * dt);
    t->SetRotation(EulerToQuat(Vec3(0, turn, 0)) * t->rotation());
  }
}

void NavAgent::Arrive() {
  arrived_ = true;
  speed_ = 0;
  remaining_ = 0;
}

void NavAgent::DrawPath(NavDebugDraw& draw) const {
  if (!path_ || !placed_ || !hasPath_) return;
  Vec3 from = V(path_->corridor.getPos());
  if (!arrived_) {
    for (int i = 0; i < path_->cornerCount; ++i) {
      Vec3 to = V(&path_->corners[3 * i]);
      draw.DrawLine(from, to, NavDebugColors::kPath);
      from = to;
    }
  }
  if (partial_) draw.DrawLine(pathEnd_, destination_, NavDebugColors::kUnreached);
}

}  // namespace dw
