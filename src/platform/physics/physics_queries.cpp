/*
 * Answers ray and sphere queries against the Bullet world. Each query sets up a callback that
 * filters in two stages: ProxyWanted rejects whole objects by their broadphase entry, then
 * addSingleResult maps a hit to its collider and applies the layer mask and the trigger rule.
 * Sphere queries share one sphere and one query object held by the world, so one must finish
 * before the next begins. The Physics functions forward to the current world and report nothing
 * found when there is none.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace dw {

namespace {

// Moves the point into the shape's own space and tests it there, so rotation needs no special
// handling. For a compound, the child index picks which shape is meant; an index out of range, or
// a shape other than box, sphere or capsule, counts as not containing the point.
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
      // The half extents with margin are the box's full size; without the margin, points just
      // inside a face would be missed.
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
      // With a half height of 1, a radius of 0.5 and a point 1.3 up the axis, the closest core
      // point is at 1, leaving 0.3, which is inside.
      q[axis] = std::clamp(local[axis], -hh, hh);
      return (local - q).length2() <= (r + eps) * (r + eps);
    }
    default: return false;
  }
}

// Closest ray hit on a collider that the mask and trigger rule allow.
struct QueryRayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers;
  btVector3 from;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
  QueryRayCallback(LayerMask m, bool t, const btVector3& f) : mask(m), triggers(t), from(f) {}
  // Replaces Bullet's own group and mask test; layers are checked later, per collider, because the
  // colliders of one body may lie on different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyWanted(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in this field; a plain shape has no such
    // info and gives -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, child);
    // Returning the unchanged fraction ignores this hit without shortening the ray, so colliders
    // behind it can still be found.
    if (!c || !mask.Contains(c->gameObject()->layer())) return m_closestHitFraction;
    if (!triggers && c->isTrigger()) return m_closestHitFraction;
    // A collider that the ray starts inside is skipped, so a ray cast from within an object does
    // not hit that object.
    if (ContainsPoint(r.m_collisionObject, child, from)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The smaller fraction shortens the ray, so Bullet can skip what lies further away.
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
    // A yes-or-no query is settled by the first touch, so the remaining objects are skipped.
    if (found && !results) return false;
    return ProxyWanted(proxy, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are close but still apart; only those within the slop count
    // as touching.
    if (cp.getDistance() > kTouchSlop) return 0;
    // Bullet may hand over the two objects in either order, so the query object has to be
    // recognised before the other side's index is used.
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = ColliderOf(other, selfIs0 ? index1 : index0);
    if (!c || !mask.Contains(c->gameObject()->layer())) return 0;
    if (!triggers && c->isTrigger()) return 0;
    found = true;
    // A collider can report several points, and is listed only once.
    if (results && std::find(results->begin(), results->end(), c) == results->end()) results->push_back(c);
    return 0;
  }
};

}  // namespace

// Group 0 also marks parked colliders, whose entries stay in the broadphase. Trigger objects are
// built without contact response, so that flag is enough to leave them out when triggers are not
// wanted.
bool ProxyWanted(const btBroadphaseProxy* proxy, bool triggers) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (proxy->m_collisionFilterGroup == 0) return false;  // a body with no colliders
  return triggers || o->hasContactResponse();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  float len = glm::length(direction);
  // The negated tests also turn away NaN. `hit` is left untouched here, as it is on a miss.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  Vec3 d = direction / len;
  // The length is capped so that an unlimited maxDistance still gives a finite end point.
  float dist = std::min(maxDistance, kMaxRayDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  QueryRayCallback cb(mask, triggers == QueryTriggers::Collide, from);
  impl_->world.rayTest(from, to, cb);
  if (!cb.collider) {
    impl_->RecordRay(origin, origin + d * dist, false);
    return false;
  }
  hit.collider = cb.collider;
  // The fraction is a share of the capped length: 0.25 of a 40 unit ray is a distance of 10.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = origin + d * hit.distance;
  Vec3 n = FromBt(cb.normal);
  float nl = glm::length(n);
  // A zero normal cannot be normalised, so one facing back along the ray stands in for it.
  n = nl > 0.0f ? n / nl : -d;
  // The normal is made to face the ray's origin: for a ray going down, a normal of (0, -1, 0) is
  // turned into (0, 1, 0).
  hit.normal = glm::dot(n, d) > 0.0f ? -n : n;
  impl_->RecordRay(origin, hit.point, true);
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  if (!(radius > 0.0f)) return false;
  PhysicsWorldImpl& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  // Passing no result list makes the callback stop testing objects after the first touch.
  QueryOverlapCallback cb(&w.queryObject, mask, triggers == QueryTriggers::Collide, nullptr);
  w.world.contactTest(&w.queryObject, cb);
  return cb.found;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, LayerMask mask,
                                QueryTriggers triggers) {
  // Cleared before the radius is checked, so a zero, negative or NaN radius leaves an empty list
  // and not the previous results.
  results.clear();
  if (!(radius > 0.0f)) return 0;
  PhysicsWorldImpl& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  QueryOverlapCallback cb(&w.queryObject, mask, triggers == QueryTriggers::Collide, &results);
  w.world.contactTest(&w.queryObject, cb);
  return static_cast<int>(results.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  // Allocates a new vector for each call; the overload that fills the caller's vector can reuse
  // its storage.
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, triggers);
  return out;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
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
    // Without a world the list is still emptied, so the caller never reads results from an earlier
    // query.
    results.clear();
    return 0;
  }
  return w->OverlapSphere(center, radius, results, mask, triggers);
}

}  // namespace dw
