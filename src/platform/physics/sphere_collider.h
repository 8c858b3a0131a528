#pragma once
// SphereCollider: a sphere of `radius` at `center`; the radius scales with the largest axis of
// the object's scale.

#include <vector>

#include "platform/physics/collider.h"

namespace dw {

struct FieldProblem;

class SphereCollider : public Collider {
  DW_COMPONENT(SphereCollider, Collider)
 public:
  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
  }

  /// Refuses sizes below 0 or above 10000 in a scene file (the loader reports them at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  btCollisionShape* CreateShape(Vec3 worldScale) const override;
  Vec3 ShapeOffset(Vec3 worldScale) const override { return center_ * worldScale; }

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace dw
