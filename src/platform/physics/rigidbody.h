#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a body that the
// physics step moves. A dynamic body falls, is pushed and writes its pose back to its transform
// after every step; a kinematic body is moved by its transform (tweens, parents, code) or by
// MovePosition and pushes dynamic bodies out of its way. Angles are in degrees.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

class btRigidBody;
class btCompoundShape;
class btEmptyShape;

namespace dw {

struct FieldProblem;

class Collider;
class PhysicsWorld;

/// How AddForce reads its vector; every mode takes effect at the next physics step.
enum class ForceMode : int {
  Force = 0,           ///< newtons: velocity changes by F × dt / mass
  Acceleration = 1,    ///< units/s²: velocity changes by a × dt, whatever the mass
  Impulse = 2,         ///< N·s: velocity changes by J / mass
  VelocityChange = 3,  ///< units/s: velocity changes by the vector itself
};

class Rigidbody : public Component {
  DW_COMPONENT(Rigidbody, Component)
 public:
  Rigidbody();
  ~Rigidbody() override;
  Rigidbody(const Rigidbody& other);

  template <class V>
  void Fields(V& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("velocity", velocity_);
    v("angularVelocity", angularVelocity_);
  }

  /// Mass in kilograms (values below 0.0001 count as 0.0001).
  /// Refuses a mass that is not above 0 or is above 1000000 in a scene file.
  void CheckFields(std::vector<FieldProblem>& problems) const;
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag: the velocity decays as exp(-drag × t) (0 = none).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// A kinematic body is moved by its transform or MovePosition, never by forces or contacts.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);

  /// Velocity in units per second.
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  /// Angular velocity in degrees per second about each world axis.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 degreesPerSecond);
  /// The body's pose as the physics world holds it (the transform's after each step).
  Vec3 position() const;
  Quat rotation() const;

  /// Pushes the body at its centre; takes effect at the next step. No effect on kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Pushes the body away from `position`, lowered by `upwardsModifier` (so the push lifts),
  /// with a strength falling linearly from `force` at the centre to 0 at `radius` and nothing
  /// beyond it (radius <= 0: full strength at any distance).
  void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  /// Moves the body to `position` during the next step: a kinematic body sweeps there and pushes
  /// what is in the way; a dynamic body is placed there.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  /// Puts the body to sleep until something touches it or WakeUp is called.
  void Sleep();
  void WakeUp();
  bool isSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend struct PhysicsWorldImpl;
  struct Motion;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};

  // Runtime state (not copied).
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<Motion> motion_;
  btRigidBody* body_ = nullptr;          // owned
  btCompoundShape* compound_ = nullptr;  // owned
  btEmptyShape* empty_ = nullptr;        // owned; the shape while no solid collider is attached
  std::vector<Collider*> solids_;        // colliders in the compound, in child order
  std::vector<Collider*> followers_;     // triggers that move with the body
  Vec3 pendingVelocity_{0.0f};
  Vec3 pendingAngular_{0.0f};
  Vec3 movePosition_{0.0f};
  Quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 preStepVelocity_{0.0f};
  uint64_t seenPose_ = 0;
  int slot_ = -1;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  bool live_ = false;
};

}  // namespace dw
