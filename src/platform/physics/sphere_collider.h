#pragma once
// SphereCollider: a sphere of `radius` at `center`; the radius scales with the largest axis of
// the object's scale.

#include "platform/physics/collider.h"

namespace dw {

class SphereCollider : public Collider {
  DW_COMPONENT(SphereCollider, Collider)
 public:
  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
  }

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
