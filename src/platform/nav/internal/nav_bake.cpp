#include "platform/nav/internal/nav_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace dw::detail {
namespace {

constexpr unsigned short kWalkableFlag = 1;
// Bigger grids than this come from a map far larger than a chapter or a cell size far too
// small; both would take seconds and hundreds of megabytes.
constexpr long long kMaxGridCells = 64ll * 1024 * 1024;
constexpr int kMaxQueryNodes = 4096;

/// Appends triangle (a, b, c) facing away from `inside`; drops degenerate ones.
void AddTriangle(NavGeometry& g, int a, int b, int c, Vec3 inside) {
  auto at = [&](int i) { return Vec3(g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]); };
  Vec3 va = at(a), vb = at(b), vc = at(c);
  Vec3 n = glm::cross(vb - va, vc - va);
  if (glm::dot(n, n) < 1e-12f) return;
  if (glm::dot(n, (va + vb + vc) / 3.0f - inside) < 0) std::swap(b, c);
  g.triangles.insert(g.triangles.end(), {a, b, c});
}

int AddVertex(NavGeometry& g, Vec3 p) {
  g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
  return g.vertexCount() - 1;
}

void AddBox(NavGeometry& g, Vec3 center, Quat rotation, Vec3 half) {
  int base = g.vertexCount();
  for (int i = 0; i < 8; ++i) {
    Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    AddVertex(g, center + rotation * corner);
  }
  // Each face as a quad of corner indices (bit 0 = x, bit 1 = y, bit 2 = z).
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    AddTriangle(g, base + f[0], base + f[1], base + f[2], center);
    AddTriangle(g, base + f[0], base + f[2], base + f[3], center);
  }
}

/// A capsule of `radius` whose cap centres lie `halfLength` either side of `center` along local
/// axis `axis` (0 = x, 1 = y, 2 = z); halfLength 0 is a sphere.
void AddCapsule(NavGeometry& g, Vec3 center, Quat rotation, int axis, float radius, float halfLength) {
  constexpr int kSlices = 12;
  constexpr int kRingsPerCap = 4;
  auto place = [&](float along, float ringRadius, float angle) {
    float a = ringRadius * std::cos(angle), b = ringRadius * std::sin(angle);
    Vec3 local = axis == 0 ? Vec3(along, a, b) : axis == 1 ? Vec3(a, along, b) : Vec3(a, b, along);
    return AddVertex(g, center + rotation * local);
  };
  // Rings from the top pole down: (offset along the axis, ring radius).
  struct Ring {
    float along, r;
  };
  Ring rings[2 * kRingsPerCap + 1];
  int ringCount = 0;
  for (int i = 1; i <= kRingsPerCap; ++i) {
    float t = static_cast<float>(i) / kRingsPerCap * 1.5707963f;
    rings[ringCount++] = {halfLength + radius * std::cos(t), radius * std::sin(t)};
  }
  for (int i = halfLength > 1e-4f ? 0 : 1; i < kRingsPerCap; ++i) {
    float t = 1.5707963f + static_cast<float>(i) / kRingsPerCap * 1.5707963f;
    rings[ringCount++] = {-halfLength + radius * std::cos(t), radius * std::sin(t)};
  }
  int top = place(halfLength + radius, 0, 0);
  int firstRing = g.vertexCount();
  for (int r = 0; r < ringCount; ++r)
    for (int s = 0; s < kSlices; ++s) place(rings[r].along, rings[r].r, 6.2831853f * s / kSlices);
  int bottom = place(-halfLength - radius, 0, 0);
  auto v = [&](int ring, int slice) { return firstRing + ring * kSlices + (slice % kSlices); };
  for (int s = 0; s < kSlices; ++s) {
    AddTriangle(g, top, v(0, s), v(0, s + 1), center);
    for (int r = 0; r + 1 < ringCount; ++r) {
      AddTriangle(g, v(r, s), v(r + 1, s), v(r + 1, s + 1), center);
      AddTriangle(g, v(r, s), v(r + 1, s + 1), v(r, s + 1), center);
    }
    AddTriangle(g, bottom, v(ringCount - 1, s + 1), v(ringCount - 1, s), center);
  }
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

void AddCollider(const Collider& c, NavGeometry& g) {
  const Transform* t = c.transform();
  Quat rotation = t->rotation();
  Vec3 scale = t->lossyScale();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (box->center() * scale);
    AddBox(g, center, rotation, glm::abs(box->size() * scale) * 0.5f);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (sphere->center() * scale);
    float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    AddCapsule(g, center, rotation, 1, std::fabs(sphere->radius()) * s, 0);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (capsule->center() * scale);
    int axis = static_cast<int>(capsule->direction());
    if (axis < 0 || axis > 2) axis = 1;
    float across = axis == 0 ? MaxAbs(scale.y, scale.z) : axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
    float r = std::fabs(capsule->radius()) * across;
    float length = std::fabs(capsule->height()) * std::fabs(scale[axis]);
    AddCapsule(g, center, rotation, axis, r, std::max(0.0f, 0.5f * length - r));
  } else {
    return;
  }
  ++g.shapeCount;
}

void Collect(const SceneObject& o, LayerMask mask, NavGeometry& out) {
  if (o.GetComponent<Rigidbody>()) return;  // it and everything under it moves
  if (mask.Contains(o.layer())) {
    for (const Component* c : o.components()) {
      auto* collider = dynamic_cast<const Collider*>(c);
      if (!collider || !collider->enabled() || collider->isTrigger()) continue;
      if (dynamic_cast<const CharacterController*>(collider)) continue;
      AddCollider(*collider, out);
    }
  }
  for (const Transform* child : o.transform()->children())
    if (child->gameObject()->activeSelf()) Collect(*child->gameObject(), mask, out);
}

/// Keeps Recast's error lines so a failed bake can say why.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
  }
};

template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* q) : p(q) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

/// Numbers the islands of the mesh's one tile by flooding across polygon links.
void NumberIslands(NavMeshData& data) {
  const dtNavMesh& mesh = *data.mesh;
  const dtMeshTile* tile = nullptr;
  for (int t = 0; t < mesh.getMaxTiles() && !tile; ++t)
    if (mesh.getTile(t)->header) tile = mesh.getTile(t);
  if (!tile) return;
  const int count = tile->header->polyCount;
  data.islands.assign(static_cast<size_t>(count), -1);
  std::vector<int> open;
  int next = 0;
  for (int seed = 0; seed < count; ++seed) {
    if (data.islands[static_cast<size_t>(seed)] >= 0) continue;
    data.islands[static_cast<size_t>(seed)] = next;
    open.assign(1, seed);
    while (!open.empty()) {
      int i = open.back();
      open.pop_back();
      for (unsigned k = tile->polys[i].firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        int j = static_cast<int>(mesh.decodePolyIdPoly(tile->links[k].ref));
        if (j < 0 || j >= count || data.islands[static_cast<size_t>(j)] >= 0) continue;
        data.islands[static_cast<size_t>(j)] = next;
        open.push_back(j);
      }
    }
    ++next;
  }
}

}  // namespace

int NavMeshData::IslandOf(uint64_t ref) const {
  if (!mesh || ref == 0) return -1;
  unsigned index = mesh->decodePolyIdPoly(static_cast<dtPolyRef>(ref));
  return index < islands.size() ? islands[index] : -1;
}

void CollectStaticColliders(const SceneObject& root, LayerMask mask, NavGeometry& out) {
  Collect(root, mask, out);
}

NavMeshData::NavMeshData() : filter(std::make_unique<dtQueryFilter>()) {}

NavMeshData::~NavMeshData() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

std::unique_ptr<NavMeshData> BakeNavMesh(const NavGeometry& geometry, const NavigationSettings& s,
                                         std::string& error) {
  if (geometry.triangleCount() == 0) {
    error = "there are no static colliders to walk on";
    return nullptr;
  }
  if (std::string p = s.Problems(); !p.empty()) {
    error = p;
    return nullptr;
  }
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  const float* verts = geometry.vertices.data();
  const int nv = geometry.vertexCount();
  const int nt = geometry.triangleCount();
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // Recast rounds the tops of floors up to whole cells above the bottom of the grid. Starting
  // the grid a hair above a whole multiple of the cell height puts floors at round heights (a
  // multiple of the cell height) exactly where they are instead of one cell higher.
  cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f) * cfg.ch + 0.01f * cfg.ch;
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
    error = fmt::format("the map is {:.0f} x {:.0f} units: too large for cells of {} units",
                        cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cfg.cs);
    return nullptr;
  }
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
    error = fmt::format("the map is {:.0f} units tall: too tall for cells of {} units", cfg.bmax[1] - cfg.bmin[1], cfg.ch);
    return nullptr;
  }

  BakeContext ctx;
  auto fail = [&](const char* step) {
    error = ctx.lastError.empty() ? fmt::format("{} failed", step) : fmt::format("{} failed: {}", step, ctx.lastError);
    return nullptr;
  };
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("creating the height field");
  // Faces looking down from the very bottom of the map (the underside of the ground) can be
  // nobody's ceiling; leaving them out halves the work on the biggest triangles of a map.
  std::vector<int> kept;
  kept.reserve(geometry.triangles.size());
  const float lowest = geometry.lowestY() + 1e-3f;
  for (int t = 0; t < nt; ++t) {
    const int* tri = &geometry.triangles[static_cast<size_t>(3 * t)];
    const float* a = &verts[3 * tri[0]];
    const float* b = &verts[3 * tri[1]];
    const float* c = &verts[3 * tri[2]];
    bool facesDown = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]) < 0;
    if (facesDown && a[1] < lowest && b[1] < lowest && c[1] < lowest) continue;
    kept.insert(kept.end(), tri, tri + 3);
  }
  const int nk = static_cast<int>(kept.size() / 3);
  std::vector<unsigned char> areas(static_cast<size_t>(nk), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, kept.data(), nk, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, kept.data(), areas.data(), nk, *solid.p, cfg.walkableClimb))
    return fail("rasterising the colliders");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
    return fail("compacting the height field");
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("keeping the agent radius from walls");
  if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("building the distance field");
  if (!rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("building regions");

  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p))
    return fail("tracing contours");
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  if (!poly.p || !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p)) return fail("building polygons");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detailMesh(rcAllocPolyMeshDetail());
  if (!detailMesh.p ||
      !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *detailMesh.p))
    return fail("building the height detail");
  if (poly.p->npolys == 0) {
    error = "no walkable floor is left once the agent's radius, height and slope are taken into account";
    return nullptr;
  }
  if (poly.p->nverts >= 0xffff) {
    error = fmt::format("the mesh has {} vertices, more than one tile holds", poly.p->nverts);
    return nullptr;
  }
  for (int i = 0; i < poly.p->npolys; ++i) poly.p->flags[i] = poly.p->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly.p->verts;
  params.vertCount = poly.p->nverts;
  params.polys = poly.p->polys;
  params.polyAreas = poly.p->areas;
  params.polyFlags = poly.p->flags;
  params.polyCount = poly.p->npolys;
  params.nvp = poly.p->nvp;
  params.detailMeshes = detailMesh.p->meshes;
  params.detailVerts = detailMesh.p->verts;
  params.detailVertsCount = detailMesh.p->nverts;
  params.detailTris = detailMesh.p->tris;
  params.detailTriCount = detailMesh.p->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, poly.p->bmin);
  rcVcopy(params.bmax, poly.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "packing the mesh for Detour failed";
    return nullptr;
  }
  auto out = std::make_unique<NavMeshData>();
  out->mesh = dtAllocNavMesh();
  if (!out->mesh || dtStatusFailed(out->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // a tile that was not added is still ours
    error = "Detour refused the baked tile";
    return nullptr;
  }
  out->query = dtAllocNavMeshQuery();
  if (!out->query || dtStatusFailed(out->query->init(out->mesh, kMaxQueryNodes))) {
    error = "Detour could not set up path queries";
    return nullptr;
  }
  NumberIslands(*out);
  out->polygonCount = poly.p->npolys;
  out->boundsMin = Vec3(poly.p->bmin[0], poly.p->bmin[1], poly.p->bmin[2]);
  out->boundsMax = Vec3(poly.p->bmax[0], poly.p->bmax[1], poly.p->bmax[2]);
  return out;
}

}  // namespace dw::detail
