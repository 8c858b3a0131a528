/*
 * Runs a convex sweep, a ray cast and a contact test against the Bullet world, each through its
 * own callback. needsCollision drops the querying object early, and addSingleResult then drops
 * colliders under selfRoot, which can be told apart only once the child shape is known. Sweep and
 * SolidRay keep the nearest hit in the caller's SweepHit, while DeepestPenetration turns the
 * deepest contact into a push-out vector.
 */
#include "platform/physics/collider.h"
#include "platform/physics/internal/bullet_world.h"

namespace dw {

namespace {

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self;
  const Transform* selfRoot;
  btVector3 dir;
  SweepHit* out;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ProxyWanted(proxy, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // The test against dir needs a world-space normal. Moving along (1, 0, 0) over a floor with
    // normal (0, 1, 0) gives 0 and is ignored; a wall facing the motion gives -1 and counts.
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the shape slides along or moves away from do not stop it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    // For a compound, m_triangleIndex carries the child's index. With -1, ColliderOf finds no
    // collider on a compound, so the selfRoot test is skipped and the hit stands.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // Returning the unchanged fraction keeps the search range as it was, so a collider behind this
    // one can still be found.
    if (Collider* c = ColliderOf(r.m_hitCollisionObject, child); c && selfRoot && IsInSubtree(c, selfRoot))
      return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    out->fraction = r.m_hitFraction;
    out->point = FromBt(r.m_hitPointLocal);
    out->normal = FromBt(n.normalized());
    out->object = r.m_hitCollisionObject;
    out->child = child;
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
  // Accepts a surface at any angle, unlike the sweep. The point is left for SolidRay to fill in
  // from the fraction.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* c = ColliderOf(r.m_collisionObject, child); c && selfRoot && IsInSubtree(c, selfRoot))
      return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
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
  // Overlaps have a negative distance, so starting at 0 lets only real overlaps through, not near
  // misses.
  float deepest = 0.0f;
  btVector3 normal{0, 0, 0};
  // Dynamic bodies are left out before Bullet builds a collision algorithm for them (a body's
  // compound algorithm allocates).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && (proxy->m_collisionFilterGroup & kGroupDynamic) == 0 &&
           ProxyWanted(proxy, false);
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
      // Bullet's normal points from the second object towards the first. Flipping it when self is
      // second makes it always point the way self must move to get out.
      normal = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

}  // namespace

bool PhysicsWorldImpl::Sweep(const btConvexShape* shape, Vec3 from, Vec3 delta, const btCollisionObject* self,
                             const Transform* selfRoot, SweepHit& hit) {
  float len = glm::length(delta);
  if (len < 1e-7f) return false;
  SweepCallback cb;
  cb.self = self;
  cb.selfRoot = selfRoot;
  cb.dir = ToBt(delta / len);
  cb.out = &hit;
  // Reset only after the length check: a move shorter than 1e-7 returns false and leaves the
  // caller's hit as it was.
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
  // With a deepest distance of -0.05, an inset of 0.01 and a slop of 0.005, depth is 0.04 and the
  // result is the normal times 0.04. At or below the slop the result is zero.
  float depth = -cb.deepest - inset;
  if (depth <= slop) return Vec3(0.0f);
  return FromBt(cb.normal) * depth;
}

}  // namespace dw
