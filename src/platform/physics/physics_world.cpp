#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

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

// Contact points farther apart than this do not touch (Bullet keeps points a little beyond).
constexpr float kTouchSlop = 1e-3f;
// A character controller's capsule in the world reaches a little past the one it sweeps, so
// what it stops against still touches it.
constexpr float kCharacterTouchSlop = kCharacterContactReach;
constexpr int kUserIndexBody = 1;

bool IsCharacter(const Collider* c) { return dynamic_cast<const CharacterController*>(c) != nullptr; }

bool ContainsPoint(const btCollisionObject* o, int childIndex, const btVector3& p) {
  btTransform t = o->getWorldTransform();
  const btCollisionShape* s = o->getCollisionShape();
  if (s->isCompound()) {
    auto* cs = static_cast<const btCompoundShape*>(s);
    if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return false;
    t = t * cs->getChildTransform(childIndex);
    s = cs->getChildShape(childIndex);
  }
  btVector3 local = t.invXform(p);
  constexpr float eps = 1e-5f;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 he = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      return std::fabs(local.x()) <= he.x() + eps && std::fabs(local.y()) <= he.y() + eps &&
             std::fabs(local.z()) <= he.z() + eps;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(s)->getRadius();
      return local.length2() <= (r + eps) * (r + eps);
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(s);
      int axis = cap->getUpAxis();
      float hh = cap->getHalfHeight(), r = cap->getRadius();
      btVector3 q(0, 0, 0);  // closest point of the capsule's core segment
      q[axis] = std::clamp(local[axis], -hh, hh);
      return (local - q).length2() <= (r + eps) * (r + eps);
    }
    default:
      return false;
  }
}

bool ProxyWanted(const btBroadphaseProxy* proxy, bool triggers) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (proxy->m_collisionFilterGroup == 0) return false;  // a body with no colliders
  return triggers || o->hasContactResponse();
}

// Closest ray hit on a collider that the mask and trigger rule allow.
struct QueryRayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers;
  btVector3 from;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
  QueryRayCallback(LayerMask m, bool t, const btVector3& f) : mask(m), triggers(t), from(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyWanted(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, child);
    if (!c || !mask.Contains(c->gameObject()->layer())) return m_closestHitFraction;
    if (!triggers && c->isTrigger()) return m_closestHitFraction;
    if (ContainsPoint(r.m_collisionObject, child, from)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Colliders touching the query object.
struct QueryOverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  LayerMask mask;
  bool triggers;
  std::vector<Collider*>* results;  // null: only whether anything touches
  bool found = false;
  QueryOverlapCallback(const btCollisionObject* s, LayerMask m, bool t, std::vector<Collider*>* out)
      : self(s), mask(m), triggers(t), results(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (found && !results) return false;
    return ProxyWanted(proxy, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kTouchSlop) return 0;
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = ColliderOf(other, selfIs0 ? index1 : index0);
    if (!c || !mask.Contains(c->gameObject()->layer())) return 0;
    if (!triggers && c->isTrigger()) return 0;
    found = true;
    if (results && std::find(results->begin(), results->end(), c) == results->end()) results->push_back(c);
    return 0;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self;
  const Transform* selfRoot;
  btVector3 dir;
  SweepHit* out;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ProxyWanted(proxy, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the shape slides along or moves away from do not stop it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* c = ColliderOf(r.m_hitCollisionObject, child); c && selfRoot && IsInSubtree(c, selfRoot))
      return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    out->fraction = r.m_hitFraction;
    out->point = FromBt(r.m_hitPointLocal);
    out->normal = FromBt(n.normalized());
    out->object = r.m_hitCollisionObject;
    return r.m_hitFraction;
  }
};

struct SolidRayCallback : btCollisionWorld::RayResultCallback {
  const btCollisionObject* self;
  const Transform* selfRoot;
  SweepHit* out;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ProxyWanted(proxy, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* c = ColliderOf(r.m_collisionObject, child); c && selfRoot && IsInSubtree(c, selfRoot))
      return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    out->fraction = r.m_hitFraction;
    out->normal = FromBt(n.normalized());
    out->object = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  const Transform* selfRoot;
  float deepest = 0.0f;
  btVector3 normal{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ProxyWanted(proxy, false);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    if (Collider* c = ColliderOf(other, selfIs0 ? index1 : index0); c && selfRoot && IsInSubtree(c, selfRoot))
      return 0;
    float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      normal = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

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

bool LessPair(const ContactPair& x, const ContactPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Glue shared with the components.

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

bool IsInSubtree(const Collider* c, const Transform* root) {
  for (const Transform* t = c->transform(); t; t = t->parent())
    if (t == root) return true;
  return false;
}

Rigidbody* PhysicsWorldImpl::NearestLiveBody(const Collider* c) {
  if (IsCharacter(c)) return nullptr;
  for (const Transform* t = c->transform(); t; t = t->parent())
    for (Component* comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->live_ && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

template <class T>
void PhysicsWorldImpl::SwapRemove(std::vector<T*>& list, T* item) {
  int slot = item->slot_;
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != item) return;
  list[static_cast<size_t>(slot)] = list.back();
  list[static_cast<size_t>(slot)]->slot_ = slot;
  list.pop_back();
  item->slot_ = -1;
}

Vec3 PhysicsWorldImpl::VelocityBeforeStep(const Collider* c) {
  if (c->body_) return c->body_->preStepVelocity_;
  if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->velocity();
  return Vec3(0.0f);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  int a = p0->m_collisionFilterGroup, b = p1->m_collisionFilterGroup;
  if (a == 0 || b == 0) return false;
  int u = a | b;
  if (!(u & (kGroupKinematic | kGroupDynamic))) return false;
  if (u & kGroupTrigger) return true;
  return (u & kGroupDynamic) != 0;
}

PhysicsWorldImpl::PhysicsWorldImpl()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders only change when we move them, and then we update them ourselves.
  world.setForceUpdateAllAabbs(false);
  queryObject.setCollisionShape(&querySphere);
  standalone.reserve(1024);
  bodies.reserve(128);
  pairs.reserve(256);
  current.reserve(256);
  events.reserve(256);
  eventPairs.reserve(256);
  rays.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  while (!bodies.empty()) {
    Rigidbody* rb = bodies.back();
    for (Collider* c : std::vector<Collider*>(rb->solids_)) Detach(c, true, false);
    for (Collider* c : std::vector<Collider*>(rb->followers_)) Detach(c, true, false);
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
  while (!standalone.empty()) {
    Collider* c = standalone.back();
    Detach(c, false, false);
    c->world_ = nullptr;
  }
}

void PhysicsWorldImpl::Attach(Collider* c) {
  // A body that is not yet in the world adopts its colliders when it joins.
  Rigidbody* rb = NearestLiveBody(c);
  c->body_ = rb;
  c->seenScale_ = c->transform()->lossyScale();
  c->shape_ = c->CreateShape(c->seenScale_);
  c->shape_->setUserPointer(c);
  c->live_ = true;
  if (rb && !c->isTrigger_) {
    rb->solids_.push_back(c);
    RebuildBody(rb);
  } else {
    BuildStandalone(c);
    if (rb) rb->followers_.push_back(c);
  }
}

void PhysicsWorldImpl::BuildStandalone(Collider* c) {
  auto* o = new btCollisionObject();
  o->setCollisionShape(c->shape_);
  o->setUserPointer(c);
  int flags = c->isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  int group;
  bool moving = IsCharacter(c) || c->body_ != nullptr;
  if (moving) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    group = kGroupKinematic;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    group = kGroupStatic;
  }
  if (c->isTrigger_) group |= kGroupTrigger;
  o->setCollisionFlags(flags);
  c->standalone_ = o;
  PlaceStandalone(c);
  world.addCollisionObject(o, group, -1);
  // Static objects sleep so the step neither refreshes their bounds nor pairs them with other
  // sleepers; moving ones stay awake.
  o->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c->slot_ = static_cast<int>(standalone.size());
  standalone.push_back(c);
  c->seenPose_ = c->transform()->poseVersion();
  if (!moving) WakeBodiesNear(o);
}

void PhysicsWorldImpl::PlaceStandalone(Collider* c) {
  Vec3 p;
  Quat q;
  c->ShapePose(p, q);
  c->standalone_->setWorldTransform(ToBt(p, q));
  c->standalone_->setInterpolationWorldTransform(c->standalone_->getWorldTransform());
  if (c->standalone_->getBroadphaseHandle()) world.updateSingleAabb(c->standalone_);
}

void PhysicsWorldImpl::Detach(Collider* c, bool keepBodyShape, bool keepPairs) {
  if (!keepPairs) DropPairsOf(c);
  if (c->standalone_) {
    world.removeCollisionObject(c->standalone_);
    delete c->standalone_;
    c->standalone_ = nullptr;
    SwapRemove(standalone, c);
    if (c->body_) {
      auto& f = c->body_->followers_;
      f.erase(std::remove(f.begin(), f.end(), c), f.end());
    }
  } else if (Rigidbody* rb = c->body_) {
    auto& s = rb->solids_;
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    if (!keepBodyShape) RebuildBody(rb);
  }
  delete c->shape_;
  c->shape_ = nullptr;
  c->body_ = nullptr;
  c->childIndex_ = -1;
  c->live_ = false;
}

void PhysicsWorldImpl::DropPairsOf(const Collider* c) {
  ObjectId id = c->id();
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [&](const ContactPair& p) { return p.idA == id || p.idB == id; }),
              pairs.end());
}

void PhysicsWorldImpl::RebuildBody(Rigidbody* rb) {
  btRigidBody* body = rb->body_;
  if (body->isInWorld()) world.removeRigidBody(body);
  btCompoundShape* compound = rb->compound_;
  while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);

  const Transform* t = rb->transform();
  btTransform pose = ToBt(t->position(), t->rotation());
  btTransform inverse = pose.inverse();
  for (size_t i = 0; i < rb->solids_.size(); ++i) {
    Collider* s = rb->solids_[i];
    Vec3 p;
    Quat q;
    s->ShapePose(p, q);
    compound->addChildShape(inverse * ToBt(p, q), s->shape_);
    s->childIndex_ = static_cast<int>(i);
  }
  bool hasShape = !rb->solids_.empty();
  body->setCollisionShape(hasShape ? static_cast<btCollisionShape*>(compound) : rb->empty_);

  float mass = std::max(rb->mass_, 1e-4f);
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic_) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (hasShape) compound->calculateLocalInertia(mass, inertia);
    else inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    body->setMassProps(mass, inertia);
  }
  body->updateInertiaTensor();
  body->setDamping(std::clamp(1.0f - std::exp(-std::max(rb->drag_, 0.0f)), 0.0f, 1.0f),
                   std::clamp(1.0f - std::exp(-std::max(rb->angularDrag_, 0.0f)), 0.0f, 1.0f));
  if (rb->useGravity_ && !rb->isKinematic_) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // The transform is where the body is between steps.
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  rb->motion_->pose = pose;
  rb->motion_->stepPose = pose;
  rb->seenPose_ = t->poseVersion();

  int group = !hasShape ? 0 : (rb->isKinematic_ ? kGroupKinematic : kGroupDynamic);
  world.addRigidBody(body, group, -1);
  if (rb->isKinematic_) {
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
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
    c->shape_->setUserPointer(c);
    c->standalone_->setCollisionShape(c->shape_);
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c->standalone_->getBroadphaseHandle(), &dispatcher);
    delete old;
  }
  PlaceStandalone(c);
  WakeBodiesNear(c->standalone_);
  return true;
}

void PhysicsWorldImpl::PlaceBody(Rigidbody* rb) {
  const Transform* t = rb->transform();
  uint64_t v = t->poseVersion();
  if (v == rb->seenPose_) return;
  rb->seenPose_ = v;
  btTransform pose = ToBt(t->position(), t->rotation());
  btRigidBody* body = rb->body_;
  rb->motion_->pose = pose;
  body->setWorldTransform(pose);
  if (body->getBroadphaseHandle()) world.updateSingleAabb(body);
  if (!rb->isKinematic_) {
    body->setInterpolationWorldTransform(pose);
    body->activate(true);
  } else {
    WakeBodiesNear(body);
  }
}

void PhysicsWorldImpl::SyncChain(const Transform* t) {
  for (; t; t = t->parent()) {
    for (Component* comp : t->gameObject()->components()) {
      if (auto* c = dynamic_cast<Collider*>(comp); c && c->live_ && c->standalone_) SyncStandalone(c);
      else if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->live_ && rb->isKinematic_) PlaceBody(rb);
    }
  }
}

void PhysicsWorldImpl::Step(float dt) {
  for (Collider* c : standalone) SyncStandalone(c);
  for (Rigidbody* rb : bodies) {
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
      body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb->pendingAngular_ * kDeg2Rad));
      rb->pendingVelocity_ = rb->pendingAngular_ = Vec3(0.0f);
      body->activate(true);
    }
    rb->preStepVelocity_ = FromBt(body->getLinearVelocity());
  }

  auto t0 = std::chrono::steady_clock::now();
  world.stepSimulation(dt, 0, dt);
  lastSimulationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->body_;
    Rigidbody::Motion& m = *rb->motion_;
    Transform* t = rb->transform();
    if (rb->isKinematic_) {
      m.stepPose = body->getWorldTransform();
      rb->preStepVelocity_ = FromBt(body->getLinearVelocity());
      if (!m.movedByCall) continue;
      m.movedByCall = false;
    } else {
      m.movedByCall = false;
      if (!body->isActive()) continue;
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(body->getAngularVelocity()) * kRad2Deg;
    }
    const btTransform& pose = body->getWorldTransform();
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    rb->seenPose_ = t->poseVersion();
  }
  GatherContacts();
  Dispatch();
}

void PhysicsWorldImpl::GatherContacts() {
  current.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kCharacterTouchSlop) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (pt.getDistance() > kTouchSlop && !IsCharacter(c0) && !IsCharacter(c1)) continue;
      bool trigger = c0->isTrigger_ || c1->isTrigger_;
      auto dynamic = [](const Collider* c) { return c->body_ && !c->body_->isKinematic_; };
      if (!trigger && !dynamic(c0) && !dynamic(c1)) continue;
      bool swap = c1->id().Packed() < c0->id().Packed();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // Bullet's normal points from body 1 towards body 0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      if (current.empty() || current.back().a != a->id().Packed() || current.back().b != b->id().Packed()) {
        ContactPair p;
        p.a = a->id().Packed();
        p.b = b->id().Packed();
        p.idA = a->id();
        p.idB = b->id();
        p.trigger = trigger;
        current.push_back(p);
      }
      ContactPair& p = current.back();
      if (p.contactCount < Collision::kMaxContacts)
        p.contacts[static_cast<size_t>(p.contactCount++)] = {FromBt(pt.getPositionWorldOnB()), normal, pt.getDistance()};
      p.impulse += normal * pt.getAppliedImpulse();
    }
  }
  std::sort(current.begin(), current.end(), LessPair);
  // One pair may come from several manifolds (compound children); merge them.
  size_t out = 0;
  for (size_t i = 0; i < current.size(); ++i) {
    if (out > 0 && current[out - 1].a == current[i].a && current[out - 1].b == current[i].b) {
      ContactPair& into = current[out - 1];
      for (int k = 0; k < current[i].contactCount && into.contactCount < Collision::kMaxContacts; ++k)
        into.contacts[static_cast<size_t>(into.contactCount++)] = current[i].contacts[static_cast<size_t>(k)];
      into.impulse += current[i].impulse;
      continue;
    }
    current[out++] = current[i];
  }
  current.resize(out);

  events.clear();
  eventPairs.clear();
  auto emit = [&](ContactEventKind kind, const ContactPair& p) {
    events.push_back({kind, static_cast<int>(eventPairs.size()), false});
    eventPairs.push_back(p);
  };
  size_t i = 0, k = 0;
  while (i < pairs.size() || k < current.size()) {
    if (k == current.size() || (i < pairs.size() && LessPair(pairs[i], current[k]))) {
      if (pairs[i].trigger) emit(ContactEventKind::TriggerExit, pairs[i]);
      ++i;
    } else if (i == pairs.size() || LessPair(current[k], pairs[i])) {
      emit(current[k].trigger ? ContactEventKind::TriggerEnter : ContactEventKind::CollisionEnter, current[k]);
      ++k;
    } else {
      if (current[k].trigger) emit(ContactEventKind::TriggerStay, current[k]);
      ++i;
      ++k;
    }
  }
  pairs.swap(current);
}

namespace {
void SendTrigger(SceneObject* o, ContactEventKind kind, Collider& other) {
  const auto& list = o->components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    switch (kind) {
      case ContactEventKind::TriggerEnter: c->OnTriggerEnter(other); break;
      case ContactEventKind::TriggerStay: c->OnTriggerStay(other); break;
      case ContactEventKind::TriggerExit: c->OnTriggerExit(other); break;
      case ContactEventKind::CollisionEnter: break;
    }
  }
}

void SendCollision(SceneObject* o, Collision& collision) {
  const auto& list = o->components();
  for (size_t i = 0; i < list.size(); ++i) list[i]->OnCollisionEnter(collision);
}


// The objects a contact of `self` reports to: its own, and its rigid body's when that differs.
int Receivers(Collider* self, SceneObject* (&out)[2]) {
  out[0] = self->gameObject();
  Rigidbody* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != out[0]) {
    out[1] = rb->gameObject();
    return 2;
  }
  return 1;
}
}  // namespace

void PhysicsWorldImpl::Dispatch() {
  dispatching = true;
  for (size_t e = 0; e < events.size(); ++e) {
    const ContactEvent ev = events[e];
    const ContactPair& p = eventPairs[static_cast<size_t>(ev.pair)];
    auto* a = static_cast<Collider*>(Object::Resolve(p.idA));
    auto* b = static_cast<Collider*>(Object::Resolve(p.idB));
    if (!a || !b) continue;
    SceneObject* toA[2];
    SceneObject* toB[2];
    int na = Receivers(a, toA), nb = Receivers(b, toB);
    if (ev.kind != ContactEventKind::CollisionEnter) {
      for (int i = 0; i < na; ++i) SendTrigger(toA[i], ev.kind, *b);
      for (int i = 0; i < nb; ++i) SendTrigger(toB[i], ev.kind, *a);
      continue;
    }
    Vec3 va = VelocityBeforeStep(a), vb = VelocityBeforeStep(b);
    Collision ca;
    ca.collider = b;
    ca.rigidbody = b->attachedRigidbody();
    ca.gameObject = b->gameObject();
    ca.transform = b->transform();
    ca.relativeVelocity = va - vb;
    ca.impulse = p.impulse;
    ca.contactCount = p.contactCount;
    ca.contacts = p.contacts;
    Collision cb = ca;
    cb.collider = a;
    cb.rigidbody = a->attachedRigidbody();
    cb.gameObject = a->gameObject();
    cb.transform = a->transform();
    cb.relativeVelocity = vb - va;
    cb.impulse = -p.impulse;
    for (int k = 0; k < cb.contactCount; ++k) cb.contacts[static_cast<size_t>(k)].normal *= -1.0f;
    for (int i = 0; i < na; ++i) SendCollision(toA[i], ca);
    for (int i = 0; i < nb; ++i) SendCollision(toB[i], cb);
  }
  dispatching = false;
}

bool PhysicsWorldImpl::Sweep(const btConvexShape* shape, Vec3 from, Vec3 delta, const btCollisionObject* self,
                             const Transform* selfRoot, SweepHit& hit) {
  float len = glm::length(delta);
  if (len < 1e-7f) return false;
  SweepCallback cb;
  cb.self = self;
  cb.selfRoot = selfRoot;
  cb.dir = ToBt(delta / len);
  cb.out = &hit;
  hit = SweepHit{};
  btTransform a = ToBt(from, Quat(1, 0, 0, 0)), b = ToBt(from + delta, Quat(1, 0, 0, 0));
  world.convexSweepTest(shape, a, b, cb, 0.0f);
  return hit.object != nullptr;
}

bool PhysicsWorldImpl::SolidRay(Vec3 from, Vec3 to, const btCollisionObject* self, const Transform* selfRoot,
                                SweepHit& hit) {
  SolidRayCallback cb;
  cb.self = self;
  cb.selfRoot = selfRoot;
  cb.out = &hit;
  hit = SweepHit{};
  world.rayTest(ToBt(from), ToBt(to), cb);
  if (!hit.object) return false;
  hit.point = from + (to - from) * hit.fraction;
  return true;
}

Vec3 PhysicsWorldImpl::DeepestPenetration(btCollisionObject* object, const Transform* selfRoot, float inset,
                                          float slop) {
  PenetrationCallback cb;
  cb.self = object;
  cb.selfRoot = selfRoot;
  world.contactTest(object, cb);
  float depth = -cb.deepest - inset;
  if (depth <= slop) return Vec3(0.0f);
  return FromBt(cb.normal) * depth;
}

void PhysicsWorldImpl::RecordRay(Vec3 from, Vec3 to, bool hit) {
  if (!isRecordingRays || rays.size() >= kMaxDebugRays) return;
  rays.push_back({from, to, hit});
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : impl_->bodies) {
    if (rb->useGravity_ && !rb->isKinematic_) {
      rb->body_->setGravity(ToBt(g));
      rb->body_->activate(true);
    }
  }
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->live_) return;
  c->world_ = this;
  impl_->Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->live_) return;
  impl_->Detach(c, false, false);
}

void PhysicsWorld::RefreshCollider(Collider* c) {
  if (!c->live_) return;
  // Same collider, new shape: its contacts carry on.
  impl_->Detach(c, false, true);
  impl_->Attach(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->live_) return;
  PhysicsWorldImpl& w = *impl_;
  rb->world_ = this;
  rb->motion_ = std::make_unique<Rigidbody::Motion>();
  rb->compound_ = new btCompoundShape(false);
  rb->empty_ = new btEmptyShape();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, rb->motion_.get(), rb->empty_);
  rb->body_ = new btRigidBody(info);
  rb->body_->setUserIndex(kUserIndexBody);
  rb->body_->setUserPointer(rb);
  rb->slot_ = static_cast<int>(w.bodies.size());
  w.bodies.push_back(rb);
  rb->live_ = true;
  // Colliders that came alive before their body join it now.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    if (!c->live_ || c->body_ == rb || PhysicsWorldImpl::NearestLiveBody(c) != rb) continue;
    impl_->Detach(c, false, false);
    impl_->Attach(c);
  }
  w.RebuildBody(rb);
  rb->body_->setLinearVelocity(ToBt(rb->velocity_));
  rb->body_->setAngularVelocity(ToBt(rb->angularVelocity_ * kDeg2Rad));
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (!rb->live_) return;
  PhysicsWorldImpl& w = *impl_;
  btRigidBody* body = rb->body_;
  rb->velocity_ = FromBt(body->getLinearVelocity());
  rb->angularVelocity_ = FromBt(body->getAngularVelocity()) * kRad2Deg;
  rb->live_ = false;
  std::vector<Collider*> members = rb->solids_;
  members.insert(members.end(), rb->followers_.begin(), rb->followers_.end());
  for (Collider* c : members) w.Detach(c, true, false);
  if (body->isInWorld()) w.world.removeRigidBody(body);
  PhysicsWorldImpl::SwapRemove(w.bodies, rb);
  delete body;
  delete rb->compound_;
  delete rb->empty_;
  rb->body_ = nullptr;
  rb->compound_ = nullptr;
  rb->empty_ = nullptr;
  rb->motion_.reset();
  rb->solids_.clear();
  rb->followers_.clear();
  // When only the body goes, its colliders stay, as static ones or on a body further up; when
  // its object goes inactive they are about to go too.
  if (!rb->gameObject()->activeInHierarchy()) return;
  for (Collider* c : members)
    if (c->isActiveAndEnabled()) w.Attach(c);
}

void PhysicsWorld::RefreshBody(Rigidbody* rb) {
  if (!rb->live_) return;
  impl_->RebuildBody(rb);
}

void PhysicsWorld::SyncTransforms() {
  for (Collider* c : impl_->standalone) impl_->SyncStandalone(c);
  for (Rigidbody* rb : impl_->bodies) impl_->PlaceBody(rb);
}

void PhysicsWorld::FixedStep(float dt) {
  if (impl_->dispatching) return;
  impl_->Step(dt);
}

void PhysicsWorld::Shutdown() {
  PhysicsWorldImpl& w = *impl_;
  while (!w.bodies.empty()) RemoveBody(w.bodies.back());
  while (!w.standalone.empty()) w.Detach(w.standalone.back(), false, false);
  w.pairs.clear();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  Vec3 d = direction / len;
  float dist = std::min(maxDistance, kMaxRayDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  QueryRayCallback cb(mask, triggers == QueryTriggers::Collide, from);
  impl_->world.rayTest(from, to, cb);
  if (!cb.collider) {
    impl_->RecordRay(origin, origin + d * dist, false);
    return false;
  }
  hit.collider = cb.collider;
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = origin + d * hit.distance;
  Vec3 n = FromBt(cb.normal);
  float nl = glm::length(n);
  n = nl > 0.0f ? n / nl : -d;
  hit.normal = glm::dot(n, d) > 0.0f ? -n : n;
  impl_->RecordRay(origin, hit.point, true);
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  if (!(radius > 0.0f)) return false;
  PhysicsWorldImpl& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  QueryOverlapCallback cb(&w.queryObject, mask, triggers == QueryTriggers::Collide, nullptr);
  w.world.contactTest(&w.queryObject, cb);
  return cb.found;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, LayerMask mask,
                                QueryTriggers triggers) {
  results.clear();
  if (!(radius > 0.0f)) return 0;
  PhysicsWorldImpl& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  QueryOverlapCallback cb(&w.queryObject, mask, triggers == QueryTriggers::Collide, &results);
  w.world.contactTest(&w.queryObject, cb);
  return static_cast<int>(results.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, triggers);
  return out;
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
    Color color = IsCharacter(c) ? PhysicsDebugColors::kCharacter
                  : c->isTrigger_ ? PhysicsDebugColors::kTrigger
                  : c->body_     ? PhysicsDebugColors::kKinematic
                                 : PhysicsDebugColors::kStatic;
    w.world.debugDrawObject(c->standalone_->getWorldTransform(), c->shape_, ColorToBt(color));
  }
  for (Rigidbody* rb : w.bodies) {
    if (rb->solids_.empty()) continue;
    Color color = rb->isKinematic_           ? PhysicsDebugColors::kKinematic
                  : !rb->body_->isActive() ? PhysicsDebugColors::kSleeping
                                           : PhysicsDebugColors::kDynamic;
    w.world.debugDrawObject(rb->body_->getWorldTransform(), rb->compound_, ColorToBt(color));
  }
  w.world.setDebugDrawer(nullptr);
  constexpr float kMark = 0.1f;
  for (const ContactPair& p : w.pairs) {
    for (int k = 0; k < p.contactCount; ++k) {
      const ContactPoint& cp = p.contacts[static_cast<size_t>(k)];
      out.DrawLine(cp.point, cp.point + cp.normal * (2.0f * kMark), PhysicsDebugColors::kContact);
      out.DrawLine(cp.point - Vec3(kMark, 0, 0), cp.point + Vec3(kMark, 0, 0), PhysicsDebugColors::kContact);
      out.DrawLine(cp.point - Vec3(0, 0, kMark), cp.point + Vec3(0, 0, kMark), PhysicsDebugColors::kContact);
    }
  }
  for (const DebugRay& r : w.rays)
    out.DrawLine(r.from, r.to, r.hit ? PhysicsDebugColors::kRayHit : PhysicsDebugColors::kRayMiss);
  w.rays.clear();
}

int PhysicsWorld::colliderCount() const {
  int n = static_cast<int>(impl_->standalone.size());
  for (const Rigidbody* rb : impl_->bodies) n += static_cast<int>(rb->solids_.size());
  return n;
}
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::contactPairCount() const { return static_cast<int>(impl_->pairs.size()); }
double PhysicsWorld::lastSimulationSeconds() const { return impl_->lastSimulationSeconds; }

// ---------------------------------------------------------------------------------------------
// Physics

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, maxDistance, mask, triggers);
}
bool Physics::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->CheckSphere(center, radius, mask, triggers);
}
int Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, LayerMask mask,
                           QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) {
    results.clear();
    return 0;
  }
  return w->OverlapSphere(center, radius, results, mask, triggers);
}

}  // namespace dw
