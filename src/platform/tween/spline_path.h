#pragma once
// SplinePath: an authored path of control points (in this object's local space) that a
// SplineFollower travels along. The curve passes through every point and is measured along
// its length, so followers move at an even speed.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/tween/curve_path.h"

namespace dw {

class SplinePath : public Component {
  DW_COMPONENT(SplinePath, Component)
 public:
  /// Control points in this object's local space, in travel order.
  std::vector<Vec3> points;
  /// Joins the last point back to the first.
  bool closed = false;
  /// How the points are joined: a smooth curve (the default) or straight segments.
  PathType curve = PathType::CatmullRom;

  template <class V>
  void Fields(V& v) {
    v("points", points);
    v("closed", closed);
    v("curve", curve);
  }

  /// Length in world units.
  float length() const { return worldCurve().length(); }
  /// The world position `distance` units from the first point (clamped to the ends).
  Vec3 PointAt(float distance) const { return worldCurve().PointAt(distance); }
  /// The unit world direction of travel at `distance`.
  Vec3 TangentAt(float distance) const { return worldCurve().TangentAt(distance); }
  /// The curve in world space; rebuilt when the points, the settings or the object's pose
  /// changed since the last call.
  const CurvePath& worldCurve() const;

  /// Builds the curve as the path enters the scene, so a follower starting later finds it ready.
  void Awake() override;

 private:
  mutable CurvePath built_;
  mutable std::vector<Vec3> builtPoints_;
  mutable std::vector<Vec3> worldPoints_;
  mutable uint64_t builtPose_ = 0;
  mutable bool builtClosed_ = false;
  mutable PathType builtType_ = PathType::Linear;
  mutable bool isBuilt_ = false;
};

}  // namespace dw
