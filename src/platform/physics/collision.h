#pragma once
// Collision: what OnCollisionEnter / OnCollisionStay / OnCollisionExit receive about the other
// side of a contact. An exit carries no contact points and no impulse.

#include <array>

#include "platform/math/math.h"

namespace dw {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

/// One point of a contact.
struct ContactPoint {
  Vec3 point{0.0f};
  /// Points away from the other collider, towards the receiving object.
  Vec3 normal{0.0f};
  /// Distance between the surfaces at the point (negative when they overlap).
  float separation = 0.0f;
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  /// The other collider, its rigid body (null when it has none), object and transform.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  SceneObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// Velocity of the receiving side minus that of the other, just before the step (units/s).
  Vec3 relativeVelocity{0.0f};
  /// Total impulse the step applied at the contact, towards the receiving side (N·s).
  Vec3 impulse{0.0f};
  int contactCount = 0;
  std::array<ContactPoint, kMaxContacts> contacts{};

  /// Contact `i` (0 <= i < contactCount).
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace dw
