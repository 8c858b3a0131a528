/*
 * Snaps both ends of a trip onto mesh polygons, asks Detour for a polygon corridor between them
 * and straightens that into corner points. The first live surface in the system's order with a
 * polygon near the start is used, and the end is sought on that surface alone. Each return before
 * the last leaves `corners` empty.
 */
#include "platform/nav/nav_path_query.h"

#include <DetourNavMeshQuery.h>

#include "platform/nav/internal/nav_bake.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"

namespace dw {

namespace {
constexpr int kMaxPolys = 256;
constexpr int kMaxCorners = 128;

dtPolyRef Nearest(const detail::NavMeshData& data, Vec3 p, const NavigationSettings& s, Vec3& nearest) {
  // Half extents of the search box: a radius of 0.5, height 2 and climb 0.4 reach 1.5 units
  // sideways and 2.4 up and down.
  const float extents[3] = {2.0f * s.agentRadius + 0.5f, s.agentHeight + s.agentClimb,
                            2.0f * s.agentRadius + 0.5f};
  dtPolyRef ref = 0;
  if (dtStatusSucceed(data.query->findNearestPoly(&p.x, extents, data.filter.get(), &ref, &nearest.x)))
    return ref;
  return 0;
}
}  // namespace

NavPathResult FindNavPath(const NavigationSystem& nav, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
  corners.clear();
  const detail::NavMeshData* data = nullptr;
  dtPolyRef startRef = 0;
  Vec3 start{0.0f};
  for (NavMeshSurface* s : nav.surfaces()) {
    if (!s->isLive() || !s->data()) continue;
    Vec3 p;
    if (dtPolyRef r = Nearest(*s->data(), from, nav.settings(), p)) {
      data = s->data();
      startRef = r;
      start = p;
      break;
    }
  }
  if (!data) return NavPathResult::NoMesh;
  Vec3 end;
  const dtPolyRef endRef = Nearest(*data, to, nav.settings(), end);
  if (!endRef || data->IslandOf(endRef) != data->IslandOf(startRef)) return NavPathResult::NoPath;
  dtPolyRef polys[kMaxPolys];
  int count = 0;
  // Detour also reports success for a corridor that stops short of the goal, so its last polygon
  // must be the end's.
  if (dtStatusFailed(data->query->findPath(startRef, endRef, &start.x, &end.x, data->filter.get(), polys,
                                           &count, kMaxPolys)) ||
      count == 0 || polys[count - 1] != endRef)
    return NavPathResult::NoPath;
  float points[kMaxCorners * 3];
  int n = 0;
  if (dtStatusFailed(data->query->findStraightPath(&start.x, &end.x, polys, count, points, nullptr, nullptr,
                                                   &n, kMaxCorners)))
    return NavPathResult::NoPath;
  for (int i = 0; i < n; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
  return NavPathResult::Found;
}

}  // namespace dw
