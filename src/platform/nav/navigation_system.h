#pragma once
// NavigationSystem: the engine system behind the navigation components. Once per frame, in
// frame step 5 after the routines, tweens and animators (SystemOrder::kNavigation), in scaled
// time:
//   1. every enabled destination follower on an active object hands its agent the position of
//      its target;
//   2. every enabled agent on an active object plans when its destination moved, then walks
//      its path on the mesh of its map and writes its transform.
// At time scale 0 followers still hand over but no agent moves. Meshes, agents and followers
// join when their components are enabled and leave when disabled; a steady frame allocates
// nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/nav/navigation_settings.h"

namespace dw {

class Engine;
class NavAgent;
class DebugLineDrawer;
using NavDebugDraw = DebugLineDrawer;
class NavMeshSurface;
class DestinationFollower;

class NavigationSystem : public EngineSystem {
 public:
  explicit NavigationSystem(NavigationSettings settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  /// The engine's navigation system, added at SystemOrder::kNavigation when it has none; `settings` replace
  /// the system's for every bake from then on.
  static NavigationSystem& Install(Engine& engine, const NavigationSettings& settings = {});

  /// Agent size and voxel size used by bakes.
  const NavigationSettings& settings() const { return settings_; }
  /// Used by every bake from now on (meshes already baked keep theirs).
  void SetSettings(const NavigationSettings& settings) { settings_ = settings; }
  /// Where maps' baked meshes are shipped (content/nav): a surface loads <folder>/<map>.navmesh
  /// when it was baked from the map's geometry and settings as they are now, and bakes
  /// otherwise. Empty (the default): every surface bakes.
  void SetBakedMeshFolder(std::string folder) { bakedMeshFolder_ = std::move(folder); }
  const std::string& bakedMeshFolder() const { return bakedMeshFolder_; }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void Shutdown() override;

  /// Sets where DrawDebug draws (null: nowhere).
  void SetDebugDraw(NavDebugDraw* draw) { debugDraw_ = draw; }
  /// Draws the edges of every live mesh and the path ahead of every agent.
  void DrawDebug() const;

  /// Live meshes (baked, enabled, on active maps).
  const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }
  /// Changes whenever a mesh joins, leaves or is baked again; agents bind again then.
  uint32_t surfacesVersion() const { return surfacesVersion_; }
  int agentCount() const { return static_cast<int>(agents_.size()); }
  int followerCount() const { return static_cast<int>(followers_.size()); }

  // Called by the components as they are enabled and disabled.
  void AddSurface(NavMeshSurface* surface);
  void RemoveSurface(NavMeshSurface* surface);
  void AddAgent(NavAgent* agent);
  void RemoveAgent(NavAgent* agent);
  void AddFollower(DestinationFollower* follower);
  void RemoveFollower(DestinationFollower* follower);

 private:
  /// Appends `item` to `list` and remembers where; a second add is ignored.
  template <class T>
  static void Join(std::vector<T*>& list, T* item);
  /// Swaps the last entry into the leaver's place; false when it was not in the list.
  template <class T>
  static bool Leave(std::vector<T*>& list, T* item);

  NavigationSettings settings_;
  std::string bakedMeshFolder_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavAgent*> agents_;
  std::vector<DestinationFollower*> followers_;
  uint32_t surfacesVersion_ = 1;
  NavDebugDraw* debugDraw_ = nullptr;
};

}  // namespace dw
