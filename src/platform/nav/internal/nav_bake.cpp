/*
 * Turns static collider triangles into a Detour navigation mesh and packs that mesh to and from
 * bytes. BakeNavMesh turns the settings into cell counts, splits the map into square tiles and
 * lets several threads run BakeTile, each filling its own TileJob; the calling thread then joins
 * them and adds the results to one mesh. LoadNavMesh rebuilds the same structure from what
 * SaveNavMesh wrote, provided the key from NavBakeKey matches. Both routes end in FinishMesh,
 * which needs all tiles in place because islands are found by following links between them.
 */
#include "platform/nav/internal/nav_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace dw::detail {
namespace {

// Detour's default query filter passes a polygon only if it carries at least one included flag, so
// a polygon left at 0 can't be walked or found.
constexpr unsigned short kWalkableFlag = 1;
// Bigger grids than this come from a map far larger than a chapter or a cell size far too
// small; both would take seconds and hundreds of megabytes.
constexpr long long kMaxGridCells = 64ll * 1024 * 1024;
// Upper limit on the nodes one path search can use; when they run out, Detour returns the best
// partial path it has.
constexpr int kMaxQueryNodes = 4096;
// Tiles of 128 cells a side (25.6 units at the default cell size): small enough that a chapter
// map splits into enough of them to keep the bake threads busy.
constexpr int kTileCells = 128;
// Counts the calling thread, which bakes alongside the pool.
constexpr unsigned kMaxBakeThreads = 8;

/// Keeps Recast's error lines so a failed bake can say why.
class BakeContext : public rcContext {
 public:
  // Recast calls doLog only while logging is enabled, hence the true.
  BakeContext() : rcContext(true) {}
  std::string lastError;

 protected:
  // Each error overwrites the one before, so the text kept is the latest. The max stops a negative
  // length from becoming a huge size_t.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
  }
};

// Frees a Recast object when the scope ends, which lets BakeTile return from any step without
// cleanup code. The pointer may be null after a failed allocation; callers test p before use.
// Copying is deleted because two owners would free the same object twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* q) : p(q) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

/// Numbers the islands of the mesh by flooding across polygon links (within and between
/// tiles); polygons are numbered tile by tile from `data.tileBase`.
void NumberIslands(NavMeshData& data) {
  const dtNavMesh& mesh = *data.mesh;
  const int tiles = mesh.getMaxTiles();
  // Running totals with one extra entry at the end: tiles of 3, 0 and 5 polygons give 0, 3, 3, 8,
  // so polygon 2 of tile 2 has index 5, and tile t owns the indices from tileBase[t] up to, but
  // not including, tileBase[t + 1].
  data.tileBase.assign(static_cast<size_t>(tiles) + 1, 0);
  for (int t = 0; t < tiles; ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    data.tileBase[static_cast<size_t>(t) + 1] =
        data.tileBase[static_cast<size_t>(t)] + (tile->header ? tile->header->polyCount : 0);
  }
  // -1 means not reached yet; it doubles as the visited mark of the flood.
  data.islands.assign(static_cast<size_t>(data.tileBase.back()), -1);
  std::vector<std::pair<int, int>> open;  // (tile, polygon)
  int next = 0;
  for (int t = 0; t < tiles; ++t) {
    const dtMeshTile* seedTile = mesh.getTile(t);
    if (!seedTile->header) continue;
    for (int seed = 0; seed < seedTile->header->polyCount; ++seed) {
      int& first = data.islands[static_cast<size_t>(data.tileBase[static_cast<size_t>(t)] + seed)];
      if (first >= 0) continue;
      first = next;
      open.assign(1, {t, seed});
      // Depth-first flood with an explicit stack, so a large island can't exhaust the call stack.
      // A polygon gets its number when pushed, not when popped, which keeps it from being pushed
      // twice.
      while (!open.empty()) {
        auto [ti, pi] = open.back();
        open.pop_back();
        const dtMeshTile* tile = mesh.getTile(ti);
        for (unsigned k = tile->polys[pi].firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
          unsigned salt = 0, it = 0, ip = 0;
          mesh.decodePolyId(tile->links[k].ref, salt, it, ip);
          if (it >= static_cast<unsigned>(tiles)) continue;
          int index = data.tileBase[it] + static_cast<int>(ip);
          if (index >= data.tileBase[it + 1] || data.islands[static_cast<size_t>(index)] >= 0) continue;
          data.islands[static_cast<size_t>(index)] = next;
          open.push_back({static_cast<int>(it), static_cast<int>(ip)});
        }
      }
      ++next;
    }
  }
}

}  // namespace

// Gives -1 for a null reference, a missing mesh, or a tile or polygon number outside the tables.
// tileBase has one entry more than there are tiles, so it + 1 must be a valid index before both
// ends of the range can be read.
int NavMeshData::IslandOf(uint64_t ref) const {
  if (!mesh || ref == 0) return -1;
  unsigned salt = 0, it = 0, ip = 0;
  mesh->decodePolyId(static_cast<dtPolyRef>(ref), salt, it, ip);
  if (it + 1 >= tileBase.size()) return -1;
  int index = tileBase[it] + static_cast<int>(ip);
  return index < tileBase[it + 1] ? islands[static_cast<size_t>(index)] : -1;
}

NavMeshData::NavMeshData() : filter(std::make_unique<dtQueryFilter>()) {}

NavMeshData::~NavMeshData() {
  // The query holds a pointer to the mesh, so it is released first.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

namespace {

/// One tile's bake: its grid settings, the triangles that reach into it, and what came out.
struct TileJob {
  int x = 0, z = 0;
  unsigned char* data = nullptr;  // Detour tile data, owned until added to the mesh
  int size = 0;
  int polygons = 0;
  std::string error;
};

/// Bakes one tile of the grid `base` describes (base.bmin/bmax are the tile's own bounds
/// without its border). Leaves job.data null when nothing walkable is in the tile.
void BakeTile(const NavGeometry& g, const std::vector<float>& triBounds, const rcConfig& base,
              const NavigationSettings& s, TileJob& job) {
  BakeContext ctx;
  // Callers treat a non-empty job.error as failure, whereas a null job.data with no error just
  // means an empty tile. Recast's own message is appended when there is one.
  auto fail = [&](const char* step) {
    job.error = ctx.lastError.empty() ? fmt::format("{} failed", step)
                                      : fmt::format("{} failed: {}", step, ctx.lastError);
  };
  rcConfig cfg = base;
  // Only x and z grow; the vertical range stays that of the whole map. With a border of 6 cells
  // the grid becomes 128 + 2 * 6 = 140 cells a side, and the extra rim shows this tile what stands
  // just across its edge.
  cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.width = cfg.tileSize + 2 * cfg.borderSize;
  cfg.height = cfg.tileSize + 2 * cfg.borderSize;

  const float* verts = g.vertices.data();
  const int nv = g.vertexCount();
  // Triangles that reach into the tile and its border; faces looking down from the very
  // bottom of the map (the underside of the ground) are nobody's ceiling and are left out.
  std::vector<int> kept;
  const float lowest = g.lowestY() + 1e-3f;
  for (int t = 0; t < g.triangleCount(); ++t) {
    const float* b = &triBounds[static_cast<size_t>(4 * t)];
    // Compares the xz bounds only. A triangle crossing a tile edge is kept by each tile it
    // reaches, so neighbours see the same surface at their seam.
    if (b[0] > cfg.bmax[0] || b[1] < cfg.bmin[0] || b[2] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
    const int* tri = &g.triangles[static_cast<size_t>(3 * t)];
    const float* p0 = &verts[3 * tri[0]];
    const float* p1 = &verts[3 * tri[1]];
    const float* p2 = &verts[3 * tri[2]];
    // Sign of the y component of (p1 - p0) x (p2 - p0). For p0 = (0,0,0), p1 = (0,0,1), p2 =
    // (1,0,0) it is 1 * 1 - 0 * 0 = 1, so that triangle faces up.
    bool facesDown = (p1[2] - p0[2]) * (p2[0] - p0[0]) - (p1[0] - p0[0]) * (p2[2] - p0[2]) < 0;
    if (facesDown && p0[1] < lowest && p1[1] < lowest && p2[1] < lowest) continue;
    kept.insert(kept.end(), tri, tri + 3);
  }
  if (kept.empty()) return;
  const int nk = static_cast<int>(kept.size() / 3);

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p ||
      !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("creating the height field");
  // Area 0 is unwalkable. Marking raises only triangles below the slope limit; steeper ones are
  // still rasterised, so they act as walls and ceilings.
  std::vector<unsigned char> areas(static_cast<size_t>(nk), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, kept.data(), nk, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, kept.data(), areas.data(), nk, *solid.p, cfg.walkableClimb))
    return fail("rasterising the colliders");
  // The order matters: the first filter makes low steps within the climb height walkable again,
  // and would undo the ledge filter if run after it. The last one removes floors without enough
  // headroom for the agent.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
    return fail("compacting the height field");
  // Shrinks the floor by the agent radius, so later path queries can treat the agent as a point.
  // It must precede the distance field, which is measured on the floor that remains and from which
  // the regions are grown.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p))
    return fail("keeping the agent radius from walls");
  if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("building the distance field");
  if (!rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("building regions");

  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p))
    return fail("tracing contours");
  if (contours.p->nconts == 0) return;
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  if (!poly.p || !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p))
    return fail("building polygons");
  if (poly.p->npolys == 0) return;
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detailMesh(rcAllocPolyMeshDetail());
  if (!detailMesh.p || !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *detailMesh.p))
    return fail("building the height detail");
  // Polygons store vertex indices in 16 bits, with 0xffff reserved as the null index.
  if (poly.p->nverts >= 0xffff) {
    job.error = fmt::format("a tile has {} vertices, more than a tile holds", poly.p->nverts);
    return;
  }
  for (int i = 0; i < poly.p->npolys; ++i)
    poly.p->flags[i] = poly.p->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // params points into poly and detailMesh, so both must outlive dtCreateNavMeshData, which copies
  // what it needs into one block.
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
  // Detour takes these three in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  // Detour's tile y is the map's z.
  params.tileX = job.x;
  params.tileY = job.z;
  rcVcopy(params.bmin, poly.p->bmin);
  rcVcopy(params.bmax, poly.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &job.data, &job.size)) {
    job.error = "packing a tile for Detour failed";
    return;
  }
  job.polygons = poly.p->npolys;
}

// Sets up the path queries and the islands of a mesh that holds its tiles.
bool FinishMesh(NavMeshData& out, std::string& error) {
  out.query = dtAllocNavMeshQuery();
  if (!out.query || dtStatusFailed(out.query->init(out.mesh, kMaxQueryNodes))) {
    error = "Detour could not set up path queries";
    return false;
  }
  NumberIslands(out);
  return true;
}

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds down, so it is exact for the powers of two it is given here: 8 gives 3.
unsigned Log2(unsigned v) {
  unsigned r = 0;
  while (v > 1) {
    v >>= 1;
    ++r;
  }
  return r;
}

}  // namespace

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
  // Rounding always goes against the agent: height and radius up, climb down. With cells 0.2 high,
  // a height of 1.9 (9.5 cells) becomes 10 and a climb of 0.5 (2.5 cells) becomes 2, so the mesh
  // doesn't promise a gap or step the agent can't manage.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Lengths divide by the cell size and areas by its square, keeping both fixed in world units.
  // With 0.25 cells, 12 units become 48 cells and 20 square units become 320.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.tileSize = kTileCells;
  // The border has to be wider than the erosion radius; otherwise the tile's edge would be eroded
  // like a wall and leave gaps between neighbours. A radius of 3 cells gives a border of 6.
  cfg.borderSize = cfg.walkableRadius + 3;
  const int nt = geometry.triangleCount();
  rcCalcBounds(geometry.vertices.data(), geometry.vertexCount(), cfg.bmin, cfg.bmax);
  // Recast rounds the tops of floors up to whole cells above the bottom of the grid. Starting
  // the grid a hair above a whole multiple of the cell height puts floors at round heights (a
  // multiple of the cell height) exactly where they are instead of one cell higher.
  cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f) * cfg.ch + 0.01f * cfg.ch;
  cfg.bmax[1] += s.agentHeight;
  int gridW = 0, gridH = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
  // Widened before multiplying so the product can't overflow an int. The limit equals a grid of
  // 8192 x 8192 cells.
  if (static_cast<long long>(gridW) * gridH > kMaxGridCells) {
    error = fmt::format("the map is {:.0f} x {:.0f} units: too large for cells of {} units",
                        cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cfg.cs);
    return nullptr;
  }
  // Recast spans store heights as small bit fields counted in cells, so a taller map wouldn't fit.
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
    error = fmt::format("the map is {:.0f} units tall: too tall for cells of {} units",
                        cfg.bmax[1] - cfg.bmin[1], cfg.ch);
    return nullptr;
  }
  // Rounds up, so a partly filled last tile still counts: 300 cells need (300 + 127) / 128 = 3
  // tiles.
  const int tilesX = (gridW + kTileCells - 1) / kTileCells;
  const int tilesZ = (gridH + kTileCells - 1) / kTileCells;
  const float tileWorld = static_cast<float>(kTileCells) * cfg.cs;
  // Bits needed to number the tiles: 20 tiles round up to 32 and take 5 bits. The limit of 14
  // allows 16384.
  const unsigned tileBits = Log2(NextPow2(static_cast<unsigned>(tilesX * tilesZ)));
  if (tileBits > 14) {
    error = fmt::format("the map needs {} tiles of {} units, more than one mesh holds", tilesX * tilesZ,
                        tileWorld);
    return nullptr;
  }

  // Computed once here because every tile tests every triangle against its own bounds.
  std::vector<float> triBounds(static_cast<size_t>(4 * nt));  // min x, max x, min z, max z
  for (int t = 0; t < nt; ++t) {
    float* b = &triBounds[static_cast<size_t>(4 * t)];
    b[0] = b[2] = 1e30f;
    b[1] = b[3] = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v =
          &geometry.vertices[static_cast<size_t>(3 * geometry.triangles[static_cast<size_t>(3 * t + k)])];
      b[0] = std::min(b[0], v[0]);
      b[1] = std::max(b[1], v[0]);
      b[2] = std::min(b[2], v[2]);
      b[3] = std::max(b[3], v[2]);
    }
  }
  // Row by row, with tile (x, z) at z * tilesX + x. The vector mustn't be resized once the threads
  // start, since they hold references into it.
  std::vector<TileJob> jobs(static_cast<size_t>(tilesX * tilesZ));
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) {
      jobs[static_cast<size_t>(z * tilesX + x)].x = x;
      jobs[static_cast<size_t>(z * tilesX + x)].z = z;
    }
  // Tiles bake on their own threads: a chapter map has a few dozen, and they share nothing
  // but the read-only triangles.
  std::atomic<size_t> nextJob{0};
  auto work = [&] {
    // The atomic increment hands each index to exactly one worker, so no two write to the same job
    // and no lock is needed. A worker stops at its first index past the end.
    for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
      rcConfig tile = cfg;
      // Offsets are taken from the map's corner, which keeps all tiles on one common cell grid.
      // The last row and column may reach beyond the map.
      tile.bmin[0] = cfg.bmin[0] + static_cast<float>(jobs[i].x) * tileWorld;
      tile.bmin[2] = cfg.bmin[2] + static_cast<float>(jobs[i].z) * tileWorld;
      tile.bmax[0] = tile.bmin[0] + tileWorld;
      tile.bmax[2] = tile.bmin[2] + tileWorld;
      BakeTile(geometry, triBounds, tile, s, jobs[i]);
    }
  };
  // hardware_concurrency may return 0, which becomes 1. On 16 cores with 3 tiles the count drops
  // to 8, then to 3: two pool threads plus the caller.
  unsigned threads = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kMaxBakeThreads);
  threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));
  std::vector<std::thread> pool;
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  // The jobs may be read only after this, when no worker is writing any more.
  for (std::thread& t : pool) t.join();

  auto freeJobs = [&] {
    for (TileJob& j : jobs) dtFree(j.data);
  };
  int polygons = 0;
  int maxTilePolys = 1;
  // Errors are looked for in tile order, so the one reported doesn't depend on which thread
  // finished first.
  for (const TileJob& j : jobs) {
    if (!j.error.empty()) {
      error = fmt::format("tile ({}, {}): {}", j.x, j.z, j.error);
      freeJobs();
      return nullptr;
    }
    polygons += j.polygons;
    maxTilePolys = std::max(maxTilePolys, j.polygons);
  }
  if (polygons == 0) {
    error = "no walkable floor is left once the agent's radius, height and slope are taken into account";
    freeJobs();
    return nullptr;
  }
  auto out = std::make_unique<NavMeshData>();
  dtNavMeshParams params{};
  rcVcopy(params.orig, cfg.bmin);
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  // Detour packs tile and polygon numbers into bit fields of a polygon reference, so both limits
  // are powers of two. maxPolys is per tile and therefore comes from the fullest one. With 32-bit
  // references, init fails if the two leave fewer than 10 bits for the salt.
  params.maxTiles = static_cast<int>(NextPow2(static_cast<unsigned>(tilesX * tilesZ)));
  params.maxPolys = static_cast<int>(NextPow2(static_cast<unsigned>(maxTilePolys)));
  out->mesh = dtAllocNavMesh();
  if (!out->mesh || dtStatusFailed(out->mesh->init(&params))) {
    error = fmt::format("Detour cannot hold {} tiles of up to {} polygons", params.maxTiles, maxTilePolys);
    freeJobs();
    return nullptr;
  }
  for (TileJob& j : jobs) {
    if (!j.data) continue;
    // DT_TILE_FREE_DATA hands the block to the mesh only if the call succeeds. After a refusal the
    // job still owns it: freeJobs releases this block and the ones not yet added, while out
    // releases those already in the mesh.
    if (dtStatusFailed(out->mesh->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      error = fmt::format("Detour refused tile ({}, {})", j.x, j.z);
      freeJobs();
      return nullptr;
    }
    j.data = nullptr;  // the mesh owns it now
  }
  out->polygonCount = polygons;
  // These are the grid's bounds, not the geometry's: the bottom was moved down for rounding and
  // the top raised by the agent height.
  out->boundsMin = Vec3(cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]);
  out->boundsMax = Vec3(cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]);
  if (!FinishMesh(*out, error)) return nullptr;
  return out;
}

namespace {

// A .navmesh file: header, Detour's mesh parameters, then each tile as its size and bytes.
constexpr char kNavMagic[8] = {'D', 'W', 'N', 'A', 'V', 'M', '0', '1'};
// Bumped whenever the bake would make another mesh from the same geometry and settings.
constexpr uint64_t kBakeVersion = 1;

// Copied to and from the file as raw memory, 56 bytes with no padding, so changing the order or
// type of a field changes the file format.
struct NavFileHeader {
  char magic[8];
  uint64_t key;
  uint64_t checksum;  // of everything after the header
  int32_t tiles;
  int32_t polygons;
  float boundsMin[3];
  float boundsMax[3];
};

// Passing the result back in as h chains several buffers into one hash, which depends on their
// order.
uint64_t Mix(uint64_t h, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;  // FNV-1a
  return h;
}

}  // namespace

// Covers the bake version, the settings and the raw geometry, so a change in any of them makes
// LoadNavMesh reject the old file. A setting that affects the bake but is absent from this list
// would let an outdated mesh load.
uint64_t NavBakeKey(const NavGeometry& g, const NavigationSettings& s) {
  uint64_t h = Mix(0xcbf29ce484222325ull, &kBakeVersion, sizeof kBakeVersion);
  const float settings[] = {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
                            s.cellSize,    s.cellHeight,  s.minRegionArea};
  h = Mix(h, settings, sizeof settings);
  // Hashing the counts first keeps the split between vertex and index data part of the key.
  const uint64_t counts[] = {g.vertices.size(), g.triangles.size()};
  h = Mix(h, counts, sizeof counts);
  h = Mix(h, g.vertices.data(), g.vertices.size() * sizeof(float));
  return Mix(h, g.triangles.data(), g.triangles.size() * sizeof(int));
}

// Requires data.mesh to be set. Empty tile slots are skipped, and the tile count is known only
// after the loop, so the header is filled in last and placed in front of the body.
std::vector<uint8_t> SaveNavMesh(const NavMeshData& data, uint64_t key) {
  std::vector<uint8_t> body;
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    body.insert(body.end(), b, b + n);
  };
  const dtNavMeshParams* params = data.mesh->getParams();
  put(params, sizeof *params);
  const dtNavMesh& mesh = *data.mesh;
  int tiles = 0;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header || !tile->dataSize) continue;
    int32_t size = tile->dataSize;
    put(&size, sizeof size);
    put(tile->data, static_cast<size_t>(size));
    ++tiles;
  }
  NavFileHeader h{};
  std::memcpy(h.magic, kNavMagic, sizeof kNavMagic);
  h.key = key;
  h.checksum = Mix(0xcbf29ce484222325ull, body.data(), body.size());
  h.tiles = tiles;
  h.polygons = data.polygonCount;
  for (int i = 0; i < 3; ++i) {
    h.boundsMin[i] = data.boundsMin[i];
    h.boundsMax[i] = data.boundsMax[i];
  }
  std::vector<uint8_t> out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::unique_ptr<NavMeshData> LoadNavMesh(const std::vector<uint8_t>& bytes, uint64_t key,
                                         std::string& error) {
  NavFileHeader h{};
  // Also keeps the subtraction in the checksum step from wrapping below zero.
  if (bytes.size() < sizeof h + sizeof(dtNavMeshParams)) {
    error = "the file is too short";
    return nullptr;
  }
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kNavMagic, sizeof kNavMagic) != 0) {
    error = "not a navigation mesh of this game";
    return nullptr;
  }
  if (h.key != key) {
    error = "it was baked from other geometry or settings";
    return nullptr;
  }
  // Checked before any of the body is interpreted, and after the cheaper comparisons because it
  // reads every remaining byte.
  if (h.checksum != Mix(0xcbf29ce484222325ull, bytes.data() + sizeof h, bytes.size() - sizeof h)) {
    error = "the file is damaged";
    return nullptr;
  }
  size_t at = sizeof h;
  dtNavMeshParams params;
  std::memcpy(&params, bytes.data() + at, sizeof params);
  at += sizeof params;
  auto out = std::make_unique<NavMeshData>();
  out->mesh = dtAllocNavMesh();
  if (!out->mesh || dtStatusFailed(out->mesh->init(&params))) {
    error = "Detour cannot hold the mesh";
    return nullptr;
  }
  for (int t = 0; t < h.tiles; ++t) {
    int32_t size = 0;
    // at never passes the end of the buffer, so the subtraction can't wrap.
    if (bytes.size() - at < sizeof size) break;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    at += sizeof size;
    // The sign is tested first because a negative size cast to size_t would become enormous.
    if (size <= 0 || bytes.size() - at < static_cast<size_t>(size)) break;
    // The mesh will release this block with Detour's own free function, so it has to be a separate
    // dtAlloc copy and not a pointer into bytes.
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    std::memcpy(tile, bytes.data() + at, static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    if (dtStatusFailed(out->mesh->addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      // A refused tile was not taken over by the mesh, so it is freed here; tiles added earlier go
      // with out.
      dtFree(tile);
      error = fmt::format("Detour refused tile {}", t);
      return nullptr;
    }
  }
  // Catches bytes left over, whether the loop stopped early or data follows the last tile.
  if (at != bytes.size()) {
    error = "the file is damaged";
    return nullptr;
  }
  out->polygonCount = h.polygons;
  out->boundsMin = Vec3(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]);
  out->boundsMax = Vec3(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]);
  // Neither the query nor the island numbers are stored in the file, so they are built anew.
  if (!FinishMesh(*out, error)) return nullptr;
  return out;
}

}  // namespace dw::detail
