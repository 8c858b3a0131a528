#pragma once
// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along the local
// axis `direction`, centred at `center`.

#include <vector>

#include "platform/physics/collider.h"

namespace dw {

struct FieldProblem;

/// The local axis a capsule lies along.
enum class CapsuleDirection : int { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
  DW_COMPONENT(CapsuleCollider, Collider)
 public:
  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
  }

  /// Refuses sizes below 0 or above 10000 in a scene file (the loader reports them at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Total length including both caps; below 2 × radius the capsule is a sphere.
  float height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

 protected:
  btCollisionShape* CreateShape(Vec3 worldScale) const override;
  Vec3 ShapeOffset(Vec3 worldScale) const override { return center_ * worldScale; }

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace dw
