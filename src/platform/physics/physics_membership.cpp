/*
 * Builds and tears down the Bullet objects behind colliders and rigid bodies as these join, leave
 * or change. A solid collider under a live body becomes a child of that body's compound shape, and
 * a change to the set rebuilds the whole body. Triggers, characters and colliders without a body
 * each get a collision object of their own. A removed static collider is parked, keeping its
 * object and broadphase entry, so that adding it again is cheap. The world's lists store each
 * item's index in its slot_, which must stay in step with them.
 */
#include <algorithm>
#include <memory>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dw {

namespace {

// Marks Bullet objects whose user pointer is a Rigidbody; on a standalone object that pointer is a
// Collider.
constexpr int kUserIndexBody = 1;

// The colliders on `o` and below it, in the order GetComponentsInChildren lists them, appended
// to `out`.
void CollectColliders(const SceneObject* o, std::vector<Collider*>& out) {
  // An inactive object hides its whole subtree, except that a template object is walked even while
  // inactive.
  if (!o->activeInHierarchy() && !o->isTemplateObject()) return;
  for (Component* comp : o->components())
    if (auto* c = dynamic_cast<Collider*>(comp)) out.push_back(c);
  for (const Transform* child : o->transform()->children()) CollectColliders(child->gameObject(), out);
}

}  // namespace

// The search starts at the collider's own object and goes up, so the closest body wins. Bodies
// that are disabled or not live are passed over, which RemoveBody relies on. Characters never
// belong to a body.
Rigidbody* PhysicsWorldImpl::NearestLiveBody(const Collider* c) {
  if (IsCharacter(c)) return nullptr;
  for (const Transform* t = c->transform(); t; t = t->parent())
    for (Component* comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->live_ && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// Removes in constant time by moving the last item into the gap: taking A from [A, B, C] gives [C,
// B], with C's slot_ set to 0. An item that is not at its recorded slot in this list is left
// alone.
template <class T>
void PhysicsWorldImpl::SwapRemove(std::vector<T*>& list, T* item) {
  int slot = item->slot_;
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != item) return;
  list[static_cast<size_t>(slot)] = list.back();
  list[static_cast<size_t>(slot)]->slot_ = slot;
  list.pop_back();
  item->slot_ = -1;
}

void PhysicsWorldImpl::Attach(Collider* c) {
  // A body that is not yet in the world adopts its colliders when it joins.
  Rigidbody* rb = NearestLiveBody(c);
  // Set before BuildStandalone, which reads body_ to choose between kinematic and static.
  c->body_ = rb;
  // The scale is baked into the shape, so it is remembered for Unpark to tell whether the shape
  // still fits.
  c->seenScale_ = c->transform()->lossyScale();
  c->shape_ = c->CreateShape(c->seenScale_);
  c->shape_->setUserPointer(c);
  c->live_ = true;
  if (rb && !c->isTrigger_) {
    rb->solids_.push_back(c);
    RebuildBody(rb);
  } else {
    BuildStandalone(c);
    // A trigger keeps its own object even on a body and is listed as a follower; only solids shape
    // the body and its mass.
    if (rb) rb->followers_.push_back(c);
  }
}

int PhysicsWorldImpl::StandaloneGroup(const Collider* c, bool moving) {
  return (moving ? kGroupKinematic : kGroupStatic) | (c->isTrigger_ ? kGroupTrigger : 0);
}

void PhysicsWorldImpl::BuildStandalone(Collider* c) {
  auto* o = new btCollisionObject();
  o->setCollisionShape(c->shape_);
  o->setUserPointer(c);
  int flags = c->isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  bool moving = IsCharacter(c) || c->body_ != nullptr;
  flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  const int group = StandaloneGroup(c, moving);
  o->setCollisionFlags(flags);
  c->standalone_ = o;
  // Placed before it is added, so the broadphase entry starts out with the right bounds.
  PlaceStandalone(c);
  world.addCollisionObject(o, group, -1);
  // Static objects sleep so the step neither refreshes their bounds nor pairs them with other
  // sleepers; moving ones stay awake.
  o->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c->slot_ = static_cast<int>(standalone.size());
  standalone.push_back(c);
  c->seenPose_ = c->transform()->poseVersion();
  // Bodies asleep nearby would not notice a new static shape by themselves.
  if (!moving) WakeBodiesNear(o);
}

// Only static colliders may park; one that belongs to a body or is a character is always detached
// in full.
bool PhysicsWorldImpl::CanPark(const Collider* c) { return c->standalone_ && !c->body_ && !IsCharacter(c); }

void PhysicsWorldImpl::Park(Collider* c) {
  // The pairs vanish without an exit event, and touching again later counts as an enter.
  DropPairsOf(c);
  btBroadphaseProxy* proxy = c->standalone_->getBroadphaseHandle();
  // The filter is asked only when a pair is added, so pairs already in the cache have to be taken
  // out by hand.
  broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
  // Group 0 keeps the entry out of every pair (PairFilter) and every query (ProxyWanted).
  proxy->m_collisionFilterGroup = 0;
  // Both lists share slot_, so the collider must leave one before it is given an index in the
  // other.
  SwapRemove(standalone, c);
  c->slot_ = static_cast<int>(parked.size());
  parked.push_back(c);
  c->live_ = false;
  c->parked_ = true;
}

// Puts a parked collider back as it was. If a live body now stands above it, or its trigger
// setting or scale has changed, the old object no longer fits: it is discarded and false tells
// AddCollider to attach from scratch.
bool PhysicsWorldImpl::Unpark(Collider* c) {
  btCollisionObject* o = c->standalone_;
  // The object's flag still tells whether it was built as a trigger, whatever the collider says
  // now.
  const bool wasTrigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
  if (NearestLiveBody(c) || wasTrigger != c->isTrigger_ || c->transform()->lossyScale() != c->seenScale_) {
    Discard(c);
    return false;
  }
  SwapRemove(parked, c);
  c->parked_ = false;
  c->live_ = true;
  c->slot_ = static_cast<int>(standalone.size());
  standalone.push_back(c);
  // The group must be restored before FindPairs, since the filter refuses group 0.
  o->getBroadphaseHandle()->m_collisionFilterGroup = StandaloneGroup(c, false);
  if (c->transform()->poseVersion() != c->seenPose_) {
    c->seenPose_ = c->transform()->poseVersion();
    PlaceStandalone(c);
  }
  // Restoring the group does not make the broadphase look for overlaps, and an unmoved entry would
  // not be checked again, so pairs are searched for here.
  FindPairs(o);
  WakeBodiesNear(o);
  return true;
}

void PhysicsWorldImpl::Discard(Collider* c) {
  // Bullet does not own the object or its shape. The world must let go of the object first, and
  // the shape goes after the object that points to it.
  world.removeCollisionObject(c->standalone_);
  delete c->standalone_;
  c->standalone_ = nullptr;
  delete c->shape_;
  c->shape_ = nullptr;
  SwapRemove(parked, c);
  c->parked_ = false;
}

namespace {

/// Adds the broadphase pair of each two overlapping leaves it is shown.
struct PairWithLeaf : btDbvt::ICollide {
  btOverlappingPairCache* cache = nullptr;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    // The searched tree holds the leaf itself, which must not pair with itself.
    if (a == b) return;
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    // The cache applies the pair filter, so unwanted pairs are refused here.
    cache->addOverlappingPair(pa, pb);
  }
};

}  // namespace

void PhysicsWorldImpl::FindPairs(btCollisionObject* o) {
  auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
  if (!proxy || !proxy->leaf) return;
  PairWithLeaf adder;
  adder.cache = broadphase.getOverlappingPairCache();
  // The broadphase keeps moving and resting entries in two separate trees; both are searched.
  for (btDbvt& set : broadphase.m_sets) set.collideTTpersistentStack(set.m_root, proxy->leaf, adder);
}

void PhysicsWorldImpl::PlaceStandalone(Collider* c) {
  Vec3 p;
  Quat q;
  c->ShapePose(p, q);
  c->standalone_->setWorldTransform(ToBt(p, q));
  c->standalone_->setInterpolationWorldTransform(c->standalone_->getWorldTransform());
  // There is no broadphase entry yet when BuildStandalone calls this.
  if (c->standalone_->getBroadphaseHandle()) world.updateSingleAabb(c->standalone_);
}

// keepBodyShape skips the rebuild when the body itself is about to go. keepPairs leaves the
// contact pairs in place, so a collider that is attached again at once continues with stay rather
// than enter.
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
    // The rebuild takes the shape out of the compound before it is deleted below.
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
  // Bullet sorts a body by its group and mass when it is added, so it is taken out before these
  // change and added again at the end.
  if (body->isInWorld()) world.removeRigidBody(body);
  btCompoundShape* compound = rb->compound_;
  while (compound->getNumChildShapes() > 0)
    compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);

  const Transform* t = rb->transform();
  btTransform pose = ToBt(t->position(), t->rotation());
  btTransform inverse = pose.inverse();
  for (size_t i = 0; i < rb->solids_.size(); ++i) {
    Collider* s = rb->solids_[i];
    Vec3 p;
    Quat q;
    s->ShapePose(p, q);
    // Children are placed relative to the body: with an unrotated body at x = 10 and a collider at
    // x = 12, the child sits at x = 2.
    compound->addChildShape(inverse * ToBt(p, q), s->shape_);
    // A child's index in the compound equals its place in solids_; contacts use it to find the
    // collider again.
    s->childIndex_ = static_cast<int>(i);
  }
  bool hasShape = !rb->solids_.empty();
  body->setCollisionShape(hasShape ? static_cast<btCollisionShape*>(compound) : rb->empty_);

  // Bullet treats mass 0 as immovable, so a dynamic body keeps a small minimum.
  float mass = std::max(rb->mass_, 1e-4f);
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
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
  // Drag is a rate, while Bullet's damping is the share of speed lost per second. A drag of 1
  // gives 1 - 1/e, about 0.63; negative drag counts as 0.
  body->setDamping(std::clamp(1.0f - std::exp(-std::max(rb->drag_, 0.0f)), 0.0f, 1.0f),
                   std::clamp(1.0f - std::exp(-std::max(rb->angularDrag_, 0.0f)), 0.0f, 1.0f));
  if (rb->useGravity_ && !rb->isKinematic_) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    // Set before the body is added, because adding gives it the world's gravity unless this flag
    // is present.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // The transform is where the body is between steps.
  body->setWorldTransform(pose);
  // Every copy of the pose is set, so nothing blends from where the body was before.
  body->setInterpolationWorldTransform(pose);
  rb->motion_->pose = pose;
  rb->motion_->stepPose = pose;
  rb->seenPose_ = t->poseVersion();

  // Without solids the group is 0, which keeps the body out of pairs and queries while it still
  // moves.
  int group = !hasShape ? 0 : (rb->isKinematic_ ? kGroupKinematic : kGroupDynamic);
  world.addRigidBody(body, group, -1);
  if (rb->isKinematic_) {
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->live_) return;
  c->world_ = this;
  if (c->parked_ && impl_->Unpark(c)) return;
  impl_->Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->live_) return;
  if (PhysicsWorldImpl::CanPark(c)) impl_->Park(c);
  else impl_->Detach(c, false, false);
}

void PhysicsWorld::ForgetCollider(Collider* c) {
  if (c->parked_) impl_->Discard(c);
  else if (c->live_) impl_->Detach(c, false, false);
}

void PhysicsWorld::RefreshCollider(Collider* c) {
  if (c->parked_) {
    // A parked object is simply dropped; the next AddCollider builds a new one from the current
    // fields.
    impl_->Discard(c);
    return;
  }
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
  // Mass 0 and the empty shape are placeholders until RebuildBody sets the real ones.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, rb->motion_.get(), rb->empty_);
  rb->body_ = new btRigidBody(info);
  rb->body_->setUserIndex(kUserIndexBody);
  rb->body_->setUserPointer(rb);
  rb->slot_ = static_cast<int>(w.bodies.size());
  w.bodies.push_back(rb);
  // Must be set before the colliders are gathered, since NearestLiveBody accepts only live bodies.
  rb->live_ = true;
  // Colliders that came alive before their body join it now.
  std::vector<Collider*>& members = w.bodyMembers;
  members.clear();
  CollectColliders(rb->gameObject(), members);
  for (Collider* c : members) {
    // Colliders with a closer live body keep it; the rest move over from a body further up or from
    // their own static object.
    if (!c->live_ || c->body_ == rb || PhysicsWorldImpl::NearestLiveBody(c) != rb) continue;
    impl_->Detach(c, false, false);
    impl_->Attach(c);
  }
  w.RebuildBody(rb);
  // Restores what RemoveBody saved, so a body that leaves and returns keeps its motion. Angular
  // velocity is stored in degrees, and Bullet takes radians.
  rb->body_->setLinearVelocity(ToBt(rb->velocity_));
  rb->body_->setAngularVelocity(ToBt(rb->angularVelocity_ * kDeg2Rad));
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (!rb->live_) return;
  PhysicsWorldImpl& w = *impl_;
  btRigidBody* body = rb->body_;
  rb->velocity_ = FromBt(body->getLinearVelocity());
  rb->angularVelocity_ = FromBt(body->getAngularVelocity()) * kRad2Deg;
  // Cleared first, so that attaching the colliders again below does not find this body.
  rb->live_ = false;
  std::vector<Collider*>& members = w.bodyMembers;
  // Works on a copy, because Detach erases from solids_ and followers_.
  members.assign(rb->solids_.begin(), rb->solids_.end());
  members.insert(members.end(), rb->followers_.begin(), rb->followers_.end());
  for (Collider* c : members) w.Detach(c, true, false);
  if (body->isInWorld()) w.world.removeRigidBody(body);
  PhysicsWorldImpl::SwapRemove(w.bodies, rb);
  // The body goes before its shapes and motion state, since it holds plain pointers to them.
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

}  // namespace dw
