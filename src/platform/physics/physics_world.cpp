/*
 * Owns the Bullet world's lifetime and carries poses and velocities between it and the scene. Step
 * pulls changed transforms into Bullet, applies queued moves and velocities, simulates, writes
 * poses back, then gathers contacts and dispatches events, in that order. Pose versions
 * (seenPose_) tell a transform changed from outside from one Step itself wrote, so each change is
 * handled once. PhysicsWorld is a thin front over PhysicsWorldImpl, which holds the lists of
 * standalone colliders, parked colliders and bodies that the other methods walk.
 */
#include "platform/physics/physics_world.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/rigidbody.h"

namespace dw {

namespace {

PhysicsWorld* gCurrent = nullptr;

struct DebugAdapter : btIDebugDraw {
  DebugLineDrawer* out = nullptr;
  int mode = DBG_DrawWireframe;
  void drawLine(const btVector3& a, const btVector3& b, const btVector3& c) override {
    out->DrawLine(FromBt(a), FromBt(b), Color(c.x(), c.y(), c.z(), 1.0f));
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char* text) override { Log("physics: {}", text); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int m) override { mode = m; }
  int getDebugMode() const override { return mode; }
};

btVector3 ColorToBt(Color c) { return {c.r, c.g, c.b}; }

// Bullet's defaults keep pools of 4096 contact manifolds and 4096 collision algorithms, about
// 4.5 MB written through at start. Our scenes touch a few hundred pairs; past the pools Bullet
// allocates from the heap, so a smaller pool changes no result.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

// Our scenes bring a few dozen bodies and a few hundred contact points into one step at most.
ReservedSolver::ReservedSolver() {
  m_tmpSolverBodyPool.reserve(64);
  m_tmpSolverContactConstraintPool.reserve(256);
  m_tmpSolverContactFrictionConstraintPool.reserve(256);
  m_orderTmpConstraintPool.reserve(256);
  m_orderFrictionConstraintPool.reserve(256);
}

bool IsCharacter(const Collider* c) { return dynamic_cast<const CharacterController*>(c) != nullptr; }

// A collider without a rigid body is not dynamic, and neither is one on a kinematic body.
bool IsDynamic(const Collider* c) {
  const Rigidbody* rb = c->attachedRigidbody();
  return rb && !rb->isKinematic();
}

// Finds the collider through the shape's user pointer, so every shape must have it set when
// created. childIndex matters only for compounds, where an index out of range gives null; for a
// single shape it is ignored.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  const btCollisionShape* shape = object->getCollisionShape();
  if (!shape) return nullptr;
  if (shape->isCompound()) {
    auto* cs = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(cs->getChildShape(childIndex)->getUserPointer());
  }
  return static_cast<Collider*>(shape->getUserPointer());
}

// The root counts as part of its own subtree, so a collider on root itself returns true.
bool IsInSubtree(const Collider* c, const Transform* root) {
  for (const Transform* t = c->transform(); t; t = t->parent())
    if (t == root) return true;
  return false;
}

PhysicsWorldImpl::PhysicsWorldImpl()
    : config(PoolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders only change when we move them, and then we update them ourselves.
  world.setForceUpdateAllAabbs(false);
  queryObject.setCollisionShape(&querySphere);
  // These set capacity only; the lists still grow past these counts.
  standalone.reserve(1024);
  parked.reserve(256);
  bodies.reserve(128);
  pairs.reserve(256);
  current.reserve(256);
  events.reserve(256);
  eventPairs.reserve(256);
  touches.reserve(64);
  bodyMembers.reserve(64);
  rays.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  while (!bodies.empty()) {
    Rigidbody* rb = bodies.back();
    // Iterates over a copy, so the loop stays valid even if Detach edits the body's own list.
    for (Collider* c : std::vector<Collider*>(rb->solids_)) Detach(c, true, false);
    for (Collider* c : std::vector<Collider*>(rb->followers_)) Detach(c, true, false);
    // The body must leave the world before it is deleted, and its shapes go after it because it
    // points to them.
    world.removeRigidBody(rb->body_);
    delete rb->body_;
    delete rb->compound_;
    delete rb->empty_;
    rb->motion_.reset();
    rb->body_ = nullptr;
    rb->compound_ = nullptr;
    rb->empty_ = nullptr;
    rb->live_ = false;
    rb->world_ = nullptr;
    bodies.pop_back();
  }
  // Ends only because Detach takes the collider out of standalone; the parked loop leans on
  // Discard in the same way.
  while (!standalone.empty()) {
    Collider* c = standalone.back();
    Detach(c, false, false);
    c->world_ = nullptr;
  }
  while (!parked.empty()) {
    Collider* c = parked.back();
    Discard(c);
    c->world_ = nullptr;
  }
}

void PhysicsWorldImpl::WakeBodiesNear(const btCollisionObject* moved) {
  btVector3 lo, hi;
  moved->getCollisionShape()->getAabb(moved->getWorldTransform(), lo, hi);
  btVector3 pad(0.1f, 0.1f, 0.1f);
  lo -= pad;
  hi += pad;
  for (Rigidbody* rb : bodies) {
    btRigidBody* b = rb->body_;
    if (rb->isKinematic_ || b->isActive() || !b->getBroadphaseHandle()) continue;
    const btBroadphaseProxy* h = b->getBroadphaseHandle();
    if (TestAabbAgainstAabb2(lo, hi, h->m_aabbMin, h->m_aabbMax)) b->activate(true);
  }
}

// Tops up the body's speed along direction, which must be a unit vector, and never slows it.
// Queued velocity is counted: a body doing 1 with a target of 3 gets 2 queued, and a second
// identical call before the step sees 3 and adds nothing.
void PhysicsWorldImpl::PushBody(Rigidbody* rb, Vec3 direction, float speed) {
  if (!rb->live_ || rb->isKinematic_) return;
  const float along = glm::dot(FromBt(rb->body_->getLinearVelocity()) + rb->pendingVelocity_, direction);
  if (along >= speed) return;
  rb->pendingVelocity_ += direction * (speed - along);
  rb->body_->activate(true);
}

// Returns true only if the transform's pose version changed since the last look. Recording the
// version first makes repeated calls cheap.
bool PhysicsWorldImpl::SyncStandalone(Collider* c) {
  const Transform* t = c->transform();
  uint64_t v = t->poseVersion();
  if (v == c->seenPose_) return false;
  c->seenPose_ = v;
  Vec3 scale = t->lossyScale();
  if (scale != c->seenScale_) {
    btCollisionShape* old = c->shape_;
    c->seenScale_ = scale;
    c->shape_ = c->CreateShape(scale);
    // ColliderOf reads this pointer, so a rebuilt shape without it would yield hits with no
    // collider.
    c->shape_->setUserPointer(c);
    c->standalone_->setCollisionShape(c->shape_);
    // Cached pairs can hold algorithms built for the old shape. They must go before that shape is
    // deleted, or Bullet would keep using freed memory.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c->standalone_->getBroadphaseHandle(),
                                                              &dispatcher);
    delete old;
  }
  PlaceStandalone(c);
  WakeBodiesNear(c->standalone_);
  return true;
}

// Teleports the body to its transform if something other than Step moved it.
void PhysicsWorldImpl::PlaceBody(Rigidbody* rb) {
  const Transform* t = rb->transform();
  uint64_t v = t->poseVersion();
  if (v == rb->seenPose_) return;
  rb->seenPose_ = v;
  btTransform pose = ToBt(t->position(), t->rotation());
  btRigidBody* body = rb->body_;
  rb->motion_->pose = pose;
  body->setWorldTransform(pose);
  // Automatic bounds updates are switched off for inactive objects, so the bounds are refreshed by
  // hand.
  if (body->getBroadphaseHandle()) world.updateSingleAabb(body);
  if (!rb->isKinematic_) {
    // Without this a dynamic body would still interpolate from its old place. A kinematic body's
    // is left alone, since Step sets it to the last step's pose to derive a velocity.
    body->setInterpolationWorldTransform(pose);
    body->activate(true);
  } else {
    WakeBodiesNear(body);
  }
}

// Brings t and its ancestors up to date without a full sync. Dynamic bodies are passed over.
void PhysicsWorldImpl::SyncChain(const Transform* t) {
  for (; t; t = t->parent()) {
    for (Component* comp : t->gameObject()->components()) {
      if (auto* c = dynamic_cast<Collider*>(comp); c && c->live_ && c->standalone_) SyncStandalone(c);
      else if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->live_ && rb->isKinematic_) PlaceBody(rb);
    }
  }
}

void PhysicsWorldImpl::Step(float dt) {
  stepSeconds = dt;
  for (Collider* c : standalone) SyncStandalone(c);
  for (Rigidbody* rb : bodies) {
    // Runs before the queued moves, so a requested position or rotation wins over a transform
    // change. Whichever of the two was not requested keeps its value from the pose.
    PlaceBody(rb);
    btRigidBody* body = rb->body_;
    Rigidbody::Motion& m = *rb->motion_;
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
      btTransform target = m.pose;
      if (rb->hasMovePosition_) target.setOrigin(ToBt(rb->movePosition_));
      if (rb->hasMoveRotation_) target.setRotation(ToBt(glm::normalize(rb->moveRotation_)));
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
      m.pose = target;
      m.movedByCall = true;
      if (!rb->isKinematic_) {
        body->setWorldTransform(target);
        body->setInterpolationWorldTransform(target);
        body->activate(true);
      }
    }
    if (rb->isKinematic_) {
      // Bullet moves a kinematic body from where it was at the last step to its new pose and
      // derives the velocity that pushes dynamic bodies from that.
      body->setInterpolationWorldTransform(m.stepPose);
    } else if (rb->pendingVelocity_ != Vec3(0.0f) || rb->pendingAngular_ != Vec3(0.0f)) {
      body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->pendingVelocity_));
      // Angular velocity is kept in degrees per second on our side and in radians in Bullet: 90
      // becomes about 1.57 here and is converted back after the step.
      body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb->pendingAngular_ * kDeg2Rad));
      rb->pendingVelocity_ = rb->pendingAngular_ = Vec3(0.0f);
      body->activate(true);
    }
    // Taken before the solver runs, since contacts change the velocity during the step. For
    // kinematic bodies it is replaced afterwards by the velocity Bullet derived.
    rb->preStepVelocity_ = FromBt(body->getLinearVelocity());
  }

  auto t0 = std::chrono::steady_clock::now();
  // Zero substeps makes Bullet advance once by exactly dt, with no time carried over to the next
  // call.
  world.stepSimulation(dt, 0, dt);
  lastSimulationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->body_;
    Rigidbody::Motion& m = *rb->motion_;
    Transform* t = rb->transform();
    if (rb->isKinematic_) {
      m.stepPose = body->getWorldTransform();
      rb->preStepVelocity_ = FromBt(body->getLinearVelocity());
      // A kinematic body normally follows its transform, so its pose is written back only when a
      // queued move set it.
      if (!m.movedByCall) continue;
      m.movedByCall = false;
    } else {
      m.movedByCall = false;
      // A sleeping body has not moved; skipping it leaves its transform's version alone.
      if (!body->isActive()) continue;
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(body->getAngularVelocity()) * kRad2Deg;
    }
    const btTransform& pose = body->getWorldTransform();
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Takes the version after our own write. Otherwise the next PlaceBody would see an outside
    // move and wake the body every step.
    rb->seenPose_ = t->poseVersion();
  }
  GatherContacts();
  ++steps;
  // Comes last, so event hooks see every body's pose already written back.
  Dispatch();
}

// Once kMaxDebugRays are stored, further rays are dropped until DrawDebug or switching recording
// off empties the list.
void PhysicsWorldImpl::RecordRay(Vec3 from, Vec3 to, bool hit) {
  if (!isRecordingRays || rays.size() >= kMaxDebugRays) return;
  rays.push_back({from, to, hit});
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  // Destroying an older world leaves a newer one current.
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  // Each body keeps its own gravity, and Bullet's world call passes over sleeping ones, so they
  // are set and woken here.
  for (Rigidbody* rb : impl_->bodies) {
    if (rb->useGravity_ && !rb->isKinematic_) {
      rb->body_->setGravity(ToBt(g));
      rb->body_->activate(true);
    }
  }
}

void PhysicsWorld::SyncTransforms() {
  for (Collider* c : impl_->standalone) impl_->SyncStandalone(c);
  for (Rigidbody* rb : impl_->bodies) impl_->PlaceBody(rb);
}

void PhysicsWorld::FixedStep(float dt) {
  // A step requested while events are being dispatched is dropped, not queued.
  if (impl_->dispatching) return;
  impl_->Step(dt);
}

void PhysicsWorld::Shutdown() {
  PhysicsWorldImpl& w = *impl_;
  while (!w.bodies.empty()) RemoveBody(w.bodies.back());
  while (!w.standalone.empty()) w.Detach(w.standalone.back(), false, false);
  while (!w.parked.empty()) w.Discard(w.parked.back());
  // Drops the last step's contacts, which refer to colliders that have just been taken out.
  w.pairs.clear();
}

void PhysicsWorld::SetRecordingRays(bool on) {
  impl_->isRecordingRays = on;
  if (!on) impl_->rays.clear();
}

bool PhysicsWorld::isRecordingRays() const { return impl_->isRecordingRays; }

void PhysicsWorld::DrawDebug(DebugLineDrawer& out) {
  PhysicsWorldImpl& w = *impl_;
  DebugAdapter adapter;
  adapter.out = &out;
  w.world.setDebugDrawer(&adapter);
  for (Collider* c : w.standalone) {
    // The first match wins, so a character is drawn as a character even if it is also a trigger.
    Color color = IsCharacter(c)  ? PhysicsDebugColors::kCharacter
                  : c->isTrigger_ ? PhysicsDebugColors::kTrigger
                  : c->body_      ? PhysicsDebugColors::kKinematic
                                  : PhysicsDebugColors::kStatic;
    w.world.debugDrawObject(c->standalone_->getWorldTransform(), c->shape_, ColorToBt(color));
  }
  for (Rigidbody* rb : w.bodies) {
    if (rb->solids_.empty()) continue;
    Color color = rb->isKinematic_         ? PhysicsDebugColors::kKinematic
                  : !rb->body_->isActive() ? PhysicsDebugColors::kSleeping
                                           : PhysicsDebugColors::kDynamic;
    w.world.debugDrawObject(rb->body_->getWorldTransform(), rb->compound_, ColorToBt(color));
  }
  // The adapter lives on this function's stack, so Bullet must not keep the pointer past the
  // return.
  w.world.setDebugDrawer(nullptr);
  constexpr float kMark = 0.1f;
  for (const ContactPair& p : w.pairs) {
    for (int k = 0; k < p.contactCount; ++k) {
      const ContactPoint& cp = p.contacts[static_cast<size_t>(k)];
      // Marks each contact with a 0.2 line along the normal and a flat 0.2 cross on the x and z
      // axes.
      out.DrawLine(cp.point, cp.point + cp.normal * (2.0f * kMark), PhysicsDebugColors::kContact);
      out.DrawLine(cp.point - Vec3(kMark, 0, 0), cp.point + Vec3(kMark, 0, 0), PhysicsDebugColors::kContact);
      out.DrawLine(cp.point - Vec3(0, 0, kMark), cp.point + Vec3(0, 0, kMark), PhysicsDebugColors::kContact);
    }
  }
  for (const DebugRay& r : w.rays)
    out.DrawLine(r.from, r.to, r.hit ? PhysicsDebugColors::kRayHit : PhysicsDebugColors::kRayMiss);
  w.rays.clear();
}

// Parked colliders are not counted.
int PhysicsWorld::colliderCount() const {
  int n = static_cast<int>(impl_->standalone.size());
  for (const Rigidbody* rb : impl_->bodies) n += static_cast<int>(rb->solids_.size());
  return n;
}
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::contactPairCount() const { return static_cast<int>(impl_->pairs.size()); }
double PhysicsWorld::lastSimulationSeconds() const { return impl_->lastSimulationSeconds; }

}  // namespace dw
