#pragma once
// Inside the physics world: the Bullet objects and the glue its files and the components share.
// Not for use outside platform/physics.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/physics/collision.h"
#include "platform/physics/internal/bullet_allocator.h"
#include "platform/physics/rigidbody.h"

namespace dw {

class Collider;
class Rigidbody;
class Transform;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

/// Broadphase groups: which pairs the world looks at (see PairFilter).
enum PhysicsGroup : int {
  kGroupStatic = 1,
  kGroupKinematic = 2,  // kinematic bodies, character controllers, triggers riding a body
  kGroupDynamic = 4,
  kGroupTrigger = 8,
};

/// How far a character controller's capsule in the world reaches past the capsule it sweeps.
inline constexpr float kCharacterContactReach = 0.01f;

/// Contact points farther apart than this do not touch (Bullet keeps points a little beyond).
inline constexpr float kTouchSlop = 1e-3f;

/// A character controller and a dynamic body that touched keep touching while their surfaces are
/// at most this far apart, plus the way the controller asked to walk since the step before and
/// the way the body went in the step: a prop it keeps pushing does not leave and touch again
/// because frames and steps do not line up.
inline constexpr float kCharacterHoldSlop = 0.02f;

/// True when `c` is a character controller.
bool IsCharacter(const Collider* c);
/// True when `c` belongs to a dynamic (not kinematic) rigid body.
bool IsDynamic(const Collider* c);
/// Whether a query looks at this broadphase entry: it has colliders and, unless `triggers`,
/// responds to contacts.
bool ProxyWanted(const btBroadphaseProxy* proxy, bool triggers);
/// The collider a Bullet object (and compound child index) stands for, or null.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
/// True when `c` sits on `root`'s object or below it.
bool IsInSubtree(const Collider* c, const Transform* root);

/// Pairs worth a narrowphase: something moves, and either a trigger or a dynamic body is in it.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// One touching pair of colliders in a step; `a` < `b` by identity.
struct ContactPair {
  uint64_t a = 0, b = 0;
  ObjectId idA, idB;
  bool trigger = false;
  int contactCount = 0;
  std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // normals point towards A
  Vec3 impulse{0.0f};                                            // towards A
};

enum class ContactEventKind : uint8_t {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit,
};

struct ContactEvent {
  ContactEventKind kind;
  int pair;  // index into the pairs the event came from
  bool fromPrevious;
};

/// A dynamic body's collider that a character controller's move stopped against.
struct CharacterTouch {
  ObjectId walker, other;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // towards the controller
};

/// Most rays kept between two debug draws; later ones are dropped.
inline constexpr size_t kMaxDebugRays = 4096;

struct DebugRay {
  Vec3 from{0.0f}, to{0.0f};
  bool hit = false;
};

/// Result of a sweep of a character's capsule.
struct SweepHit {
  float fraction = 1.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  const btCollisionObject* object = nullptr;
  int child = -1;  // compound child index of what was hit, or -1
};

// The body's pose as Bullet should see it, and its pose at the last step (Bullet derives a
// kinematic body's velocity from the move between the two).
struct Rigidbody::Motion : btMotionState {
  BT_DECLARE_ALIGNED_ALLOCATOR();
  btTransform pose = btTransform::getIdentity();
  btTransform stepPose = btTransform::getIdentity();
  bool movedByCall = false;
  void getWorldTransform(btTransform& out) const override { out = pose; }
  void setWorldTransform(const btTransform& in) override { pose = in; }
};

/// Makes sure Bullet's allocator is in place before the members after it make Bullet objects
/// (it is installed when the program starts; this also links it into every program with a world).
struct BulletAllocatorInPlace {
  BulletAllocatorInPlace() { InstallBulletAllocator(); }
};

/// The constraint solver, its scratch arrays sized when the world is made for the contacts of a
/// busy scene, so a heap of pieces coming to rest does not grow them mid-play.
struct ReservedSolver : btSequentialImpulseConstraintSolver {
  ReservedSolver();
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();

  BulletAllocatorInPlace allocator;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  ReservedSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;

  std::vector<Collider*> standalone;  // colliders with their own Bullet object
  std::vector<Collider*> parked;      // disabled standalone colliders that keep their Bullet object
  std::vector<Rigidbody*> bodies;
  std::vector<ContactPair> pairs;    // touching pairs of the last step, sorted
  std::vector<ContactPair> current;  // being gathered
  std::vector<ContactEvent> events;
  std::vector<ContactPair> eventPairs;  // pairs the events of this step refer to
  std::vector<CharacterTouch> touches;  // what controllers' moves stopped against since the last step
  std::vector<Collider*> bodyMembers;   // scratch of AddBody and RemoveBody: the body's colliders

  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;

  bool isRecordingRays = false;
  std::vector<DebugRay> rays;  // recorded since the last DrawDebug; emptied, never shrunk
  double lastSimulationSeconds = 0.0;
  bool dispatching = false;
  uint64_t steps = 0;        // steps taken; a character controller's walk is counted per step
  float stepSeconds = 0.0f;  // length of the last step

  /// Adds, removes and re-homes colliders.
  void Attach(Collider* c);
  void Detach(Collider* c, bool keepBodyShape = false, bool keepPairs = false);
  static Rigidbody* NearestLiveBody(const Collider* c);
  static Vec3 VelocityBeforeStep(const Collider* c);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T* item);
  void BuildStandalone(Collider* c);
  /// Group of a standalone collider's broadphase entry.
  static int StandaloneGroup(const Collider* c, bool moving);
  /// A static standalone collider that is switched off keeps its Bullet object, out of every
  /// pair and query, so switching it on again allocates nothing.
  static bool CanPark(const Collider* c);
  void Park(Collider* c);
  /// Puts a parked collider back; false (and the parked object freed) when it changed too much.
  bool Unpark(Collider* c);
  /// Frees a parked collider's Bullet object.
  void Discard(Collider* c);
  /// Pairs `o` with every broadphase entry its bounds overlap, without moving it in the tree.
  void FindPairs(btCollisionObject* o);
  void PlaceStandalone(Collider* c);
  void DropPairsOf(const Collider* c);
  void RebuildBody(Rigidbody* rb);
  void PlaceBody(Rigidbody* rb);
  void WakeBodiesNear(const btCollisionObject* moved);
  /// Raises the velocity of `rb` (a dynamic body) along `direction` (unit) to at least `speed`
  /// at the next step, counting what is already asked of it.
  static void PushBody(Rigidbody* rb, Vec3 direction, float speed);

  /// Brings the Bullet poses of the colliders on `t` and its ancestors up to date.
  void SyncChain(const Transform* t);
  bool SyncStandalone(Collider* c);

  void Step(float dt);
  void GatherContacts();
  /// Keeps the character pairs of the last step that still nearly touch (see kCharacterHoldSlop).
  void HoldCharacterPairs();
  void Dispatch();

  /// Closest solid hit of `shape` swept from `from` by `delta`, ignoring `self` and the
  /// colliders under `selfRoot`, and surfaces it moves away from.
  bool Sweep(const btConvexShape* shape, Vec3 from, Vec3 delta, const btCollisionObject* self,
             const Transform* selfRoot, SweepHit& hit);
  /// Closest solid hit of a ray, ignoring `self` and the colliders under `selfRoot`.
  bool SolidRay(Vec3 from, Vec3 to, const btCollisionObject* self, const Transform* selfRoot, SweepHit& hit);
  /// Deepest overlap of `object`, shrunk by `inset`, with solid colliders other than dynamic
  /// bodies (those the step pushes out instead): the push that separates them (zero when nothing
  /// overlaps by more than `slop`).
  Vec3 DeepestPenetration(btCollisionObject* object, const Transform* selfRoot, float inset, float slop);

  /// Keeps the ray for the next DrawDebug while recording is on (up to kMaxDebugRays).
  void RecordRay(Vec3 from, Vec3 to, bool hit);
};

}  // namespace dw
