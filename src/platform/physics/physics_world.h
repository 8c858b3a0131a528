#pragma once
// PhysicsWorld: the engine system that runs Bullet. Each fixed step (after FixedUpdate) it
//   1. moves static and kinematic colliders whose transforms moved (tweens, parents, code),
//   2. applies the forces, velocities and moves asked for since the last step,
//   3. steps the simulation and writes the poses of dynamic bodies back to their transforms,
//   4. compares the contacts of this step with those of the last and sends OnTriggerEnter /
//      OnTriggerStay / OnTriggerExit and OnCollisionEnter / OnCollisionStay / OnCollisionExit
//      to every component (enabled or not) of both objects, and of the rigid body's object for
//      colliders on its children.
// A pair reports only when at least one side moves (a rigid body, kinematic or not, or a
// character controller); two static colliders never do. Collision hooks need a dynamic body on
// one side; a character controller counts as a kinematic body, so a dynamic body it touches and
// its own object hear them (Move also reports what it touched in its flags). A collider taken
// out (disabled, deactivated, destroyed) sends no exit; put back while overlapping, it sends a
// new enter.
//
// Queries see the world as of the last step or controller move, ignore triggers unless asked,
// never hit a collider containing the ray's origin, and allocate nothing.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/layers.h"
#include "platform/math/math.h"

namespace dw {

class Collider;
class Rigidbody;
class Transform;
class DebugLineDrawer;
using PhysicsDebugDraw = DebugLineDrawer;
struct PhysicsWorldImpl;

/// Whether a query reports trigger colliders.
enum class QueryTriggers : int { Ignore = 0, Collide = 1 };

/// The closest hit of a ray.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  /// Surface normal at the hit, facing the ray's origin.
  Vec3 normal{0.0f};
  /// Distance from the origin along the ray.
  float distance = 0.0f;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class PhysicsWorld : public EngineSystem {
 public:
  /// Longest ray a query casts; longer distances are cut to this.
  static constexpr float kMaxRayDistance = 10000.0f;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world created last and still alive, or null.
  static PhysicsWorld* Current();

  /// Gravity in units/s² (default (0, -9.81, 0)).
  Vec3 gravity() const;
  void SetGravity(Vec3 gravity);

  /// The closest collider along the ray within `maxDistance`, on a layer in `mask`. False
  /// (and `hit` untouched) when nothing is hit or `direction` is zero.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::DefaultRaycastLayers(),
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when the ray hits anything.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::DefaultRaycastLayers(),
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when a collider on a layer in `mask` touches or overlaps the sphere.
  bool CheckSphere(Vec3 center, float radius, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                   QueryTriggers triggers = QueryTriggers::Ignore);
  /// Puts every collider touching the sphere into `results` (cleared first, each collider once)
  /// and returns how many. Reusing `results` keeps the query free of allocations.
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                    LayerMask mask = LayerMask::DefaultRaycastLayers(),
                    QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                       LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                       QueryTriggers triggers = QueryTriggers::Ignore);

  /// Moves colliders whose transforms moved to their new poses now (each step does this first).
  void SyncTransforms();
  /// Whether Raycast records its rays for DrawDebug (off by default; switching off forgets them).
  void SetRecordingRays(bool on);
  bool isRecordingRays() const;
  /// Draws collider outlines, the contacts of the last step and the rays recorded since the
  /// last call into `out`, then forgets those rays.
  void DrawDebug(DebugLineDrawer& out);

  /// Colliders and rigid bodies in the world, and the touching pairs of the last step.
  int colliderCount() const;
  int bodyCount() const;
  int contactPairCount() const;
  /// Seconds the last step spent inside the simulation itself (Bullet's stepSimulation).
  double lastSimulationSeconds() const;

  void FixedStep(float fixedDeltaTime) override;
  void Shutdown() override;

  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void RefreshCollider(Collider* c);
  void ForgetCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void RefreshBody(Rigidbody* rb);

  std::unique_ptr<PhysicsWorldImpl> impl_;
};

/// Queries on the running physics world; with no world they find nothing.
struct Physics {
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float maxDistance = PhysicsWorld::kInfinity,
                      LayerMask mask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = PhysicsWorld::kInfinity,
                      LayerMask mask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool CheckSphere(Vec3 center, float radius, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                          QueryTriggers triggers = QueryTriggers::Ignore);
  static int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                           LayerMask mask = LayerMask::DefaultRaycastLayers(),
                           QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace dw
