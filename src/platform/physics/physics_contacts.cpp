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

bool LessPair(const ContactPair& x, const ContactPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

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
        p.contacts[static_cast<size_t>(p.contactCount++)] = {FromBt(pt.getPositionWorldOnB()), normal,
                                                             pt.getDistance()};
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
      emit(current[k].trigger ? ContactEventKind::TriggerEnter : ContactEventKind::CollisionEnter,
           current[k]);
      ++k;
    } else {
      if (current[k].trigger) emit(ContactEventKind::TriggerStay, current[k]);
      ++i;
      ++k;
    }
  }
  pairs.swap(current);
}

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

}  // namespace dw
