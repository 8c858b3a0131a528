#pragma once
// CharacterController: an upright capsule moved by Move(displacement). It collides with solid
// colliders and slides along them, climbs steps up to `stepOffset`, walks slopes up to
// `slopeLimit` and slides down steeper ones; it applies no gravity of its own. It keeps
// `skinWidth` of room around its capsule, ignores its own object's children, and counts as a
// kinematic body for triggers and dynamic bodies: a trigger sees it enter, stay and leave, and a
// dynamic body it touches (walking into it, or the body rolling into it) gets collision enter,
// stay and exit, as does the controller's own object. Dynamic bodies never push it; a body
// lighter than twice its `mass` that it walks into is shoved along the walk (a light prop at the
// controller's speed, one of its own mass at half of it) and is no step to climb, a heavier one
// blocks like a wall. Setting the transform places it; parented to a moving platform it rides
// along.

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace dw {

struct FieldProblem;

/// What a move touched; combine with | and test with &.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// True when `a` and `b` share a flag.
constexpr bool operator&(CollisionFlags a, CollisionFlags b) {
  return (static_cast<int>(a) & static_cast<int>(b)) != 0;
}

class CharacterController : public Collider {
  DW_COMPONENT(CharacterController, Collider)
 public:
  CharacterController() = default;
  CharacterController(const CharacterController& other);
  ~CharacterController() override;

  template <class V>
  void Fields(V& v) {
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("slopeLimit", slopeLimit_);
    v("stepOffset", stepOffset_);
    v("skinWidth", skinWidth_);
    v("minMoveDistance", minMoveDistance_);
    v("mass", mass_);
  }

  /// Moves by `displacement` (world units), colliding and sliding; returns what it touched.
  /// A displacement shorter than minMoveDistance does nothing and keeps the last flags; a
  /// controller that is disabled or inactive does not move and returns None.
  CollisionFlags Move(Vec3 displacement);
  /// Moves by `speed` × the frame time along the horizontal part of `speed`; no vertical motion.
  bool SimpleMove(Vec3 speed);

  /// The last move touched something below.
  bool isGrounded() const { return (collisionFlags_ & CollisionFlags::Below); }
  /// What the last move touched.
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  /// Displacement of the last move divided by the frame time (units/s).
  Vec3 velocity() const { return velocity_; }

  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  /// Refuses sizes below 0 or above 10000, and a mass not above 0 or above 1000000, in a scene
  /// file (the loader reports them at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Total height including both caps (at least 2 × radius).
  float height() const { return height_; }
  void SetHeight(float height);
  /// Steepest walkable slope in degrees.
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  /// Highest step climbed while walking, in units.
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float offset) { stepOffset_ = offset; }
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float width);
  float minMoveDistance() const { return minMoveDistance_; }
  void SetMinMoveDistance(float distance) { minMoveDistance_ = distance; }
  /// Mass in kilograms it pushes dynamic bodies with (default 70; values below 0.0001 count as 0.0001).
  float mass() const { return mass_; }
  void SetMass(float mass) { mass_ = mass; }

 protected:
  btCollisionShape* CreateShape(Vec3 worldScale) const override;
  void ShapePose(Vec3& position, Quat& rotation) const override;
  Vec3 ShapeOffset(Vec3 worldScale) const override { return center_ * worldScale; }

 private:
  friend struct PhysicsWorldImpl;

  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  float mass_ = 70.0f;

  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vec3 velocity_{0.0f};
  float walked_ = 0.0f;                         // horizontal way asked for by the moves since the last step
  uint64_t walkedStep_ = 0;                     // the step `walked_` counts from
  btCollisionShape* sweepShape_ = nullptr;      // owned: the capsule Move sweeps
  const btCollisionShape* sweepFor_ = nullptr;  // the world shape it was made for
};

}  // namespace dw
