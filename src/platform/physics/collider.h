#pragma once
// Collider: the common base of the shapes an object can have in the physics world (box,
// sphere, capsule, and the character controller's capsule). A collider takes part while it is
// enabled and its object is active; disabling it, deactivating or destroying its object takes
// it out at once and sends no exit. A collider belongs to the nearest rigid body on its object
// or above it; without one it is static and follows its transform before every physics step.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/math.h"

class btCollisionShape;
class btCollisionObject;

namespace dw {

class PhysicsWorld;
class Rigidbody;

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

class Collider : public Component {
  DW_COMPONENT(Collider, Component)
 public:
  ~Collider() override;

  template <class V>
  void Fields(V& v) {
    v("isTrigger", isTrigger_);
  }

  /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and blocks nothing.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// The rigid body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const { return body_; }
  /// True while the collider is in the physics world.
  bool isLive() const { return live_; }
  /// World bounds of the shape as the physics world holds it (as of the last step or move);
  /// empty at the object's position when the collider is not live.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

  /// Builds the shape for an object of this world scale (owned by the caller).
  virtual btCollisionShape* CreateShape(Vec3 worldScale) const = 0;
  /// World pose of the shape's centre.
  virtual void ShapePose(Vec3& position, Quat& rotation) const;
  /// Offset of the shape's centre from the object's origin, in local axes, at this scale.
  virtual Vec3 ShapeOffset(Vec3 worldScale) const = 0;
  /// Tells the world that a field of the shape changed (it rebuilds the shape).
  void ShapeChanged();

  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class CharacterController;
  friend struct PhysicsWorldImpl;

  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  btCollisionShape* shape_ = nullptr;        // owned
  btCollisionObject* standalone_ = nullptr;  // owned; null while the collider is part of a body
  uint64_t seenPose_ = 0;
  Vec3 seenScale_{1.0f};
  int slot_ = -1;        // index in the world's list of standalone colliders
  int childIndex_ = -1;  // index in the body's compound shape
  bool live_ = false;
  bool parked_ = false;  // disabled; its Bullet object waits, out of every pair and query
};

}  // namespace dw
