#pragma once
// BoxCollider: a box of `size` centred at `center` (local units, scaled by the object's scale).

#include <vector>

#include "platform/physics/collider.h"

namespace dw {

struct FieldProblem;

class BoxCollider : public Collider {
  DW_COMPONENT(BoxCollider, Collider)
 public:
  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("size", size_);
  }

  /// Refuses sizes below 0 or above 10000 in a scene file (the loader reports them at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  /// Edge lengths in local units; negative values count as their magnitude.
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

 protected:
  btCollisionShape* CreateShape(Vec3 worldScale) const override;
  Vec3 ShapeOffset(Vec3 worldScale) const override { return center_ * worldScale; }

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

}  // namespace dw
