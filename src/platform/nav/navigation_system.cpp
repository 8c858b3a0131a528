/*
 * Keeps the lists of live surfaces, agents and followers, and runs the last two each frame. The
 * lists hold plain pointers and own nothing; each item stores its own slot in `listIndex_`, so
 * joining and leaving need no search. Surface changes also bump a version number.
 */
#include "platform/nav/navigation_system.h"

#include <DetourNavMesh.h>

#include "platform/core/engine.h"
#include "platform/nav/destination_follower.h"
#include "platform/nav/internal/nav_bake.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_debug_draw.h"
#include "platform/nav/nav_mesh_surface.h"

namespace dw {

template <class T>
void NavigationSystem::Join(std::vector<T*>& list, T* item) {
  if (item->listIndex_ >= 0) return;
  item->listIndex_ = static_cast<int>(list.size());
  list.push_back(item);
}

// Constant-time removal that does not keep order: taking A out of [A, B, C] leaves [C, B], with
// C's index now 0.
template <class T>
bool NavigationSystem::Leave(std::vector<T*>& list, T* item) {
  int index = item->listIndex_;
  // Checks the slot as well as the index, because `Shutdown` empties the lists without resetting
  // the items' indices; a removal after that finds nothing and returns false.
  if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<size_t>(index)] != item)
    return false;
  T* last = list.back();
  list[static_cast<size_t>(index)] = last;
  last->listIndex_ = index;
  list.pop_back();
  // Must come after the last entry's index is written: when the item is itself the last entry,
  // both writes hit the same field and -1 has to win.
  item->listIndex_ = -1;
  return true;
}

NavigationSystem::NavigationSystem(NavigationSettings settings) : settings_(settings) {}
NavigationSystem::~NavigationSystem() = default;

NavigationSystem& NavigationSystem::Install(Engine& engine, const NavigationSettings& settings) {
  NavigationSystem* s = engine.GetSystem<NavigationSystem>();
  if (!s) s = &engine.AddSystem<NavigationSystem>(SystemOrder::kNavigation, settings);
  s->SetSettings(settings);
  return *s;
}

// Followers go first so that agents step towards the target positions of this same frame.
void NavigationSystem::Advance(float deltaTime, float) {
  for (DestinationFollower* f : followers_) f->HandOver();
  for (NavAgent* a : agents_) a->Step(deltaTime);
}

void NavigationSystem::Shutdown() {
  surfaces_.clear();
  agents_.clear();
  followers_.clear();
}

void NavigationSystem::AddSurface(NavMeshSurface* s) {
  // Returns before the version changes, so a repeated add does not count as a new mesh.
  if (s->listIndex_ >= 0) return;
  Join(surfaces_, s);
  s->live_ = true;
  ++surfacesVersion_;
}

void NavigationSystem::RemoveSurface(NavMeshSurface* s) {
  s->live_ = false;
  if (Leave(surfaces_, s)) ++surfacesVersion_;
}

void NavigationSystem::AddAgent(NavAgent* a) { Join(agents_, a); }
void NavigationSystem::RemoveAgent(NavAgent* a) { Leave(agents_, a); }
void NavigationSystem::AddFollower(DestinationFollower* f) { Join(followers_, f); }
void NavigationSystem::RemoveFollower(DestinationFollower* f) { Leave(followers_, f); }

void NavigationSystem::DrawDebug() const {
  if (!debugDraw_) return;
  NavDebugDraw& draw = *debugDraw_;
  for (const NavMeshSurface* s : surfaces_) {
    const dtNavMesh& mesh = *s->data()->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
      const dtMeshTile* tile = mesh.getTile(t);
      // Detour keeps a fixed array of tile slots; one without a header holds no tile.
      if (!tile || !tile->header) continue;
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        for (int j = 0; j < poly.vertCount; ++j) {
          // Detour stores 0 for a border, or the neighbour's index plus one within the tile. For
          // polygons 3 and 7, polygon 7 holds 4 and skips the edge as 3 < 7, while polygon 3 holds
          // 8 and draws it.
          unsigned short neighbour = poly.neis[j];
          // Shared edges are drawn once, from the polygon with the lower index.
          if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour - 1 < i) continue;
          const float* a = &tile->verts[poly.verts[j] * 3];
          const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
          draw.DrawLine(Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]),
                        neighbour == 0 ? NavDebugColors::kMeshBorder : NavDebugColors::kMeshInner);
        }
      }
    }
  }
  for (const NavAgent* a : agents_) a->DrawPath(draw);
}

}  // namespace dw
