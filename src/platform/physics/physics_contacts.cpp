/*
 * Turns the touching points Bullet holds after a step into enter, stay and exit calls on
 * components. GatherContacts builds a sorted list of touching pairs from the manifolds and the
 * character touches, lets HoldCharacterPairs keep pairs that have barely separated, and compares
 * the result with the previous list in `pairs` to queue events. Dispatch then delivers that queue,
 * so it must run after GatherContacts. PairFilter decides earlier, in the broadphase, which
 * objects may form a pair at all. Pairs are keyed by collider id, smaller id first, so both steps
 * name a pair alike.
 */
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/rigidbody.h"

namespace dw {

namespace {

// A character controller's capsule in the world reaches a little past the one it sweeps, so
// what it stops against still touches it.
constexpr float kCharacterTouchSlop = kCharacterContactReach;

// Orders by a, then by b. The sort, the binary search in HoldCharacterPairs and the walk over old
// and new pairs all depend on this one order.
bool LessPair(const ContactPair& x, const ContactPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

void SendTrigger(SceneObject* o, ContactEventKind kind, Collider& other) {
  const auto& list = o->components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    switch (kind) {
      case ContactEventKind::TriggerEnter: c->OnTriggerEnter(other); break;
      case ContactEventKind::TriggerStay: c->OnTriggerStay(other); break;
      case ContactEventKind::TriggerExit: c->OnTriggerExit(other); break;
      default: break;
    }
  }
}

void SendCollision(SceneObject* o, ContactEventKind kind, Collision& collision) {
  const auto& list = o->components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    switch (kind) {
      case ContactEventKind::CollisionEnter: c->OnCollisionEnter(collision); break;
      case ContactEventKind::CollisionStay: c->OnCollisionStay(collision); break;
      case ContactEventKind::CollisionExit: c->OnCollisionExit(collision); break;
      default: break;
    }
  }
}

bool IsTriggerEvent(ContactEventKind kind) {
  return kind == ContactEventKind::TriggerEnter || kind == ContactEventKind::TriggerStay ||
         kind == ContactEventKind::TriggerExit;
}

// Closest points of two convex shapes in the world: false when either is not convex.
bool Gap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb,
         btPointCollector& out) {
  // The casts below are valid only for convex shapes, so this test has to come first.
  if (!a->isConvex() || !b->isConvex()) return false;
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a), static_cast<const btConvexShape*>(b), &simplex,
                        &depth);
  btGjkPairDetector::ClosestPointInput in;
  // No distance limit is set on the input, so shapes that are apart still give a result, with a
  // positive distance; overlapping ones give a negative distance.
  in.m_transformA = ta;
  in.m_transformB = tb;
  gjk.getClosestPoints(in, out, nullptr);
  return out.m_hasResult;
}

// The objects a contact of `self` reports to: its own, and its rigid body's when that differs.
int Receivers(Collider* self, SceneObject* (&out)[2]) {
  out[0] = self->gameObject();
  Rigidbody* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != out[0]) {
    out[1] = rb->gameObject();
    return 2;
  }
  // out[1] is left unset here, so callers must loop only up to the returned count.
  return 1;
}

}  // namespace

// A collider on a body takes the velocity saved before the step, because the solver has already
// changed the body's current one by the time events go out. A character without a body gives its
// own velocity, and anything else counts as standing still.
Vec3 PhysicsWorldImpl::VelocityBeforeStep(const Collider* c) {
  if (c->body_) return c->body_->preStepVelocity_;
  if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->velocity();
  return Vec3(0.0f);
}

// Only the groups are read here, not the masks. Group 0 never pairs; otherwise one side must be
// able to move. With a trigger in the pair that is enough, while two solids need a dynamic one:
// static with kinematic is refused, a static trigger with kinematic is accepted.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  int a = p0->m_collisionFilterGroup, b = p1->m_collisionFilterGroup;
  if (a == 0 || b == 0) return false;
  int u = a | b;
  if (!(u & (kGroupKinematic | kGroupDynamic))) return false;
  if (u & kGroupTrigger) return true;
  return (u & kGroupDynamic) != 0;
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
      // Coarse cut with the wider character slop; a pair without a character must also pass
      // kTouchSlop once the colliders are known.
      if (pt.getDistance() > kCharacterTouchSlop) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (pt.getDistance() > kTouchSlop && !IsCharacter(c0) && !IsCharacter(c1)) continue;
      bool trigger = c0->isTrigger_ || c1->isTrigger_;
      // Two solids with neither one dynamic report nothing from a manifold. A controller stopped
      // by a static wall is reported through `touches` instead.
      if (!trigger && !IsDynamic(c0) && !IsDynamic(c1)) continue;
      // The smaller id becomes a, and the normal is turned to match. With c0 = 9 and c1 = 4 the
      // pair is (4, 9); Bullet's normal points from 4 to 9, so it is negated to point from b
      // towards a.
      bool swap = c1->id().Packed() < c0->id().Packed();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // Bullet's normal points from body 1 towards body 0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      // Only the last entry is compared, so points of one pair that do not follow each other make
      // several entries, which are merged after the sort.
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
      // Points past kMaxContacts are not stored, but their impulse still counts in the sum below.
      if (p.contactCount < Collision::kMaxContacts)
        p.contacts[static_cast<size_t>(p.contactCount++)] = {FromBt(pt.getPositionWorldOnB()), normal,
                                                             pt.getDistance()};
      p.impulse += normal * pt.getAppliedImpulse();
    }
  }
  // What a controller's move stopped against touches it, though the capsules only meet.
  for (const CharacterTouch& touch : touches) {
    auto* walker = static_cast<Collider*>(Object::Resolve(touch.walker));
    auto* other = static_cast<Collider*>(Object::Resolve(touch.other));
    // A touch was recorded by id during a move, so either collider may have gone or left the world
    // since.
    if (!walker || !other || !walker->live_ || !other->live_ || other->isTrigger_) continue;
    const bool swap = other->id().Packed() < walker->id().Packed();
    ContactPair p;
    p.a = (swap ? other : walker)->id().Packed();
    p.b = (swap ? walker : other)->id().Packed();
    p.idA = swap ? other->id() : walker->id();
    p.idB = swap ? walker->id() : other->id();
    p.contactCount = 1;
    p.contacts[0] = {touch.point, swap ? -touch.normal : touch.normal, 0.0f};
    current.push_back(p);
  }
  // Cleared so that a touch counts for one gathering only.
  touches.clear();
  std::sort(current.begin(), current.end(), LessPair);
  // One pair may come from several manifolds (compound children); merge them.
  size_t out = 0;
  // Compacts in place: `out` never passes i, so no entry is overwritten before it has been read.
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
  // Must come after the merge, since it searches the sorted list, and before the comparison below,
  // which would otherwise queue an exit for each pair it keeps.
  HoldCharacterPairs();

  events.clear();
  eventPairs.clear();
  auto emit = [&](ContactEventKind kind, const ContactPair& p) {
    events.push_back({kind, static_cast<int>(eventPairs.size()), false});
    // The pair is copied because the current list becomes `pairs`, and DropPairsOf may erase from
    // that while handlers run.
    eventPairs.push_back(p);
  };
  size_t i = 0, k = 0;
  // Walks both sorted lists together. With old pairs (1,2), (1,5) and new pairs (1,5), (3,4), it
  // queues an exit for (1,2), a stay for (1,5) and an enter for (3,4).
  while (i < pairs.size() || k < current.size()) {
    if (k == current.size() || (i < pairs.size() && LessPair(pairs[i], current[k]))) {
      emit(pairs[i].trigger ? ContactEventKind::TriggerExit : ContactEventKind::CollisionExit, pairs[i]);
      ++i;
    } else if (i == pairs.size() || LessPair(current[k], pairs[i])) {
      emit(current[k].trigger ? ContactEventKind::TriggerEnter : ContactEventKind::CollisionEnter,
           current[k]);
      ++k;
    } else {
      emit(current[k].trigger ? ContactEventKind::TriggerStay : ContactEventKind::CollisionStay, current[k]);
      ++i;
      ++k;
    }
  }
  // This step's pairs become the ones the next step is compared with; the old vector is kept for
  // its storage and cleared at the next gathering.
  pairs.swap(current);
}

// Keeps last step's solid pairs between a character and a dynamic body's collider while the
// measured gap is small. Otherwise a prop nudged slightly away would give an exit and then a new
// enter.
void PhysicsWorldImpl::HoldCharacterPairs() {
  const size_t found = current.size();
  for (const ContactPair& last : pairs) {
    // The search stops at `found` because pairs appended by this loop lie unsorted behind it.
    if (last.trigger ||
        std::binary_search(current.begin(), current.begin() + static_cast<ptrdiff_t>(found), last, LessPair))
      continue;
    auto* a = static_cast<Collider*>(Object::Resolve(last.idA));
    auto* b = static_cast<Collider*>(Object::Resolve(last.idB));
    if (!a || !b || !a->live_ || !b->live_) continue;
    const bool aWalks = IsCharacter(a);
    if (!aWalks && !IsCharacter(b)) continue;
    auto* walker = static_cast<CharacterController*>(aWalks ? a : b);
    Collider* prop = aWalks ? b : a;
    if (!IsDynamic(prop) || !walker->standalone_ || prop->childIndex_ < 0) continue;
    const Rigidbody* rb = prop->body_;
    const btTransform propPose =
        rb->body_->getWorldTransform() * rb->compound_->getChildTransform(prop->childIndex_);
    const btCollisionShape* propShape = rb->compound_->getChildShape(prop->childIndex_);
    const btTransform& walkerPose = walker->standalone_->getWorldTransform();
    btPointCollector gap;
    // The shapes go in as the pair's a and b, so the resulting normal needs no turning.
    const bool measured = aWalks ? Gap(walker->shape_, walkerPose, propShape, propPose, gap)
                                 : Gap(propShape, propPose, walker->shape_, walkerPose, gap);
    if (!measured) continue;
    // The allowance grows by what either side could have covered in this step. The walked distance
    // counts only if it was recorded in this very step; a prop at 3 units per second with a step
    // of 0.02 s adds 0.06.
    const float walked = walker->walkedStep_ == steps ? walker->walked_ : 0.0f;
    const float drift = rb->body_->getLinearVelocity().length() * stepSeconds;
    if (gap.m_distance > kCharacterHoldSlop + walked + drift) continue;
    ContactPair p = last;
    p.contactCount = 1;
    // The closest points' normal points from B towards A, as a pair's normals do.
    p.contacts[0] = {FromBt(gap.m_pointInWorld), FromBt(gap.m_normalOnBInWorld), gap.m_distance};
    // The solver found no contact for a held pair, so last step's impulse must not be reported
    // again.
    p.impulse = Vec3(0.0f);
    current.push_back(p);
  }
  if (current.size() != found) std::sort(current.begin(), current.end(), LessPair);
}

void PhysicsWorldImpl::Dispatch() {
  dispatching = true;
  for (size_t e = 0; e < events.size(); ++e) {
    const ContactEvent ev = events[e];
    const ContactPair& p = eventPairs[static_cast<size_t>(ev.pair)];
    // An earlier handler may have destroyed a collider, so ids are resolved anew for each event;
    // if either is gone, neither side hears of it.
    auto* a = static_cast<Collider*>(Object::Resolve(p.idA));
    auto* b = static_cast<Collider*>(Object::Resolve(p.idB));
    if (!a || !b) continue;
    SceneObject* toA[2];
    SceneObject* toB[2];
    int na = Receivers(a, toA), nb = Receivers(b, toB);
    if (IsTriggerEvent(ev.kind)) {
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
    // Own velocity minus the other's: if a falls at 5 onto a resting b, a is given 5 downwards and
    // b is given 5 upwards.
    ca.relativeVelocity = va - vb;
    const bool exit = ev.kind == ContactEventKind::CollisionExit;
    ca.impulse = exit ? Vec3(0.0f) : p.impulse;
    // An exit has no contact points. cb copies this count, so the loop that turns its normals then
    // does nothing.
    ca.contactCount = exit ? 0 : p.contactCount;
    ca.contacts = p.contacts;
    Collision cb = ca;
    cb.collider = a;
    cb.rigidbody = a->attachedRigidbody();
    cb.gameObject = a->gameObject();
    cb.transform = a->transform();
    cb.relativeVelocity = vb - va;
    cb.impulse = -p.impulse;
    // Stored normals point towards a; for b's receivers they are turned to point towards b.
    for (int k = 0; k < cb.contactCount; ++k) cb.contacts[static_cast<size_t>(k)].normal *= -1.0f;
    for (int i = 0; i < na; ++i) SendCollision(toA[i], ev.kind, ca);
    for (int i = 0; i < nb; ++i) SendCollision(toB[i], ev.kind, cb);
  }
  dispatching = false;
}

}  // namespace dw
