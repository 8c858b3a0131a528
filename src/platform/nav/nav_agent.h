#pragma once
// NavAgent: what the two agent components share. An agent stands on the mesh of its map (the
// nearest NavMeshSurface above it, else the live mesh it stands on) and walks to its
// destination along the shortest path the mesh allows, at its speed, speeding up and braking
// at its acceleration, turning towards where it goes, and stops there. It never leaves the mesh.
//
// - A destination off the mesh resolves to the nearest point of the mesh; one it cannot reach
//   leaves it at the closest point it can reach (isPathPartial), with no log line.
// - Setting a new destination plans again; a destination that moves a little (a followed
//   target) slides the end of the path along instead, and plans afresh when needed.
// - Moving its transform from outside (placing it, while enabled or not) puts it on the mesh
//   there, and it carries on from that place to its destination.
// - While it cannot move (PathAgent::canMove false) or is disabled, it stands still and keeps
//   its destination; it walks on when it may move again.

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

class NavigationSystem;
class NavMeshSurface;
class DebugLineDrawer;
using NavDebugDraw = DebugLineDrawer;
namespace detail {
struct AgentPath;
}

class NavAgent : public Component {
  DW_COMPONENT(NavAgent, Component)
 public:
  ~NavAgent() override;

  /// Where the agent was last told to go (world units); meaningful while hasDestination.
  Vec3 destination() const { return destination_; }
  /// Walks to `worldPoint` from wherever the agent stands.
  void SetDestination(Vec3 worldPoint);
  bool hasDestination() const { return hasDestination_; }
  /// Forgets the destination; the agent stops where it is.
  void ResetPath();

  /// The point the current path ends at: the destination, or the nearest (reachable) point of
  /// the mesh to it. The agent's position when it has no path.
  Vec3 pathEnd() const { return pathEnd_; }
  /// True when the path cannot reach the destination and ends at the closest reachable point.
  bool isPathPartial() const { return hasPath_ && partial_; }
  /// True once the agent stands at the end of its path (within its stopping distance).
  bool hasArrived() const { return hasPath_ && arrived_; }
  /// Distance left along the path, in units (0 without a path).
  float remainingDistance() const { return hasPath_ && !arrived_ ? remaining_ : 0.0f; }
  /// Movement of the last frame, in units per second.
  Vec3 velocity() const { return velocity_; }
  /// True while the agent stands on a live mesh.
  bool isOnNavMesh() const { return surface_ != nullptr && placed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  NavAgent();
  /// Copies the enabled flag; the copy finds its own place and path.
  NavAgent(const NavAgent& other);

  /// How the agent moves this frame.
  struct Motion {
    float maxSpeed = 0;          // units per second
    float acceleration = 0;      // units per second²; 0 or less changes speed at once
    float angularSpeed = 0;      // degrees per second; 0 or less turns at once
    float stoppingDistance = 0;  // stops this far before the end of the path
    bool canMove = true;
    bool rotate = true;
  };
  virtual Motion motion() const = 0;

 private:
  friend class NavigationSystem;
  void Step(float deltaTime);
  void Bind();
  void Place(Vec3 position);
  void Plan();
  void PlanPath(uint64_t endRef, Vec3 endPoint, bool reachable);
  void Walk(float deltaTime, const Motion& m);
  void Arrive();
  void DrawPath(NavDebugDraw& draw) const;

  NavigationSystem* system_ = nullptr;
  NavMeshSurface* surface_ = nullptr;  // valid while seenSurfaces_ matches the system's version
  std::unique_ptr<detail::AgentPath> path_;
  uint32_t seenSurfaces_ = 0;
  Vec3 destination_{0.0f};
  Vec3 plannedDestination_{0.0f};
  Vec3 pathEnd_{0.0f};
  Vec3 lastWritten_{0.0f};
  Vec3 velocity_{0.0f};
  float speed_ = 0.0f;
  float remaining_ = 0.0f;
  float drift_ = 0.0f;
  bool hasDestination_ = false;
  bool destinationChanged_ = false;
  bool needsPlace_ = true;
  bool placed_ = false;
  bool hasPath_ = false;
  bool partial_ = false;
  bool truncated_ = false;  // the search stopped early (path buffer or node pool), not a wall
  bool arrived_ = false;
  bool loggedNoMesh_ = false;
  int listIndex_ = -1;
};

}  // namespace dw
