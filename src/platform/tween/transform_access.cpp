/*
 * Defines the read and write pairs through which a tween reaches a value, packed into a Vec4 so
 * that all kinds can be handled alike. Vectors leave w at 0, single-axis pairs use only x, and the
 * quaternion pair fills all four. What varies per tween, the axis or the functions, comes from the
 * record, so the lambdas capture nothing and convert to plain function pointers.
 */
#include "platform/tween/internal/transform_access.h"

#include "platform/core/transform.h"

namespace dw::detail {
namespace {

// Unchecked cast: the target must be a Transform.
Transform& T(Object* o) { return *static_cast<Transform*>(o); }

// Euler angles read back from a rotation wrap into [0, 360); a rotation that is 0 give or take
// rounding can read as 359.9999, and a full turn from there would barely move.
Vec3 TidyEuler(Vec3 e) {
  // 359.9999 becomes about -0.0001, while 359.5 stays as it is.
  for (int i = 0; i < 3; ++i)
    if (e[i] > 360.0f - 1e-3f) e[i] -= 360.0f;
  return e;
}

}  // namespace

const TweenAccess kPositionAccess{[](TweenRecord&, Object* o) { return Vec4(T(o).position(), 0.0f); },
                                  [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetPosition(Vec3(v)); }};

const TweenAccess kLocalPositionAccess{
    [](TweenRecord&, Object* o) { return Vec4(T(o).localPosition(), 0.0f); },
    [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetLocalPosition(Vec3(v)); }};

const TweenAccess kPositionAxisAccess{
    [](TweenRecord& r, Object* o) { return Vec4(T(o).position()[r.axis], 0.0f, 0.0f, 0.0f); },
    [](TweenRecord& r, Object* o, const Vec4& v) {
      // Reads the whole position at each write, so the other two axes keep their current values
      // and tweens on different axes can run together.
      Vec3 p = T(o).position();
      p[r.axis] = v.x;
      T(o).SetPosition(p);
    }};

const TweenAccess kLocalPositionAxisAccess{
    [](TweenRecord& r, Object* o) { return Vec4(T(o).localPosition()[r.axis], 0.0f, 0.0f, 0.0f); },
    [](TweenRecord& r, Object* o, const Vec4& v) {
      Vec3 p = T(o).localPosition();
      p[r.axis] = v.x;
      T(o).SetLocalPosition(p);
    }};

const TweenAccess kLocalScaleAccess{
    [](TweenRecord&, Object* o) { return Vec4(T(o).localScale(), 0.0f); },
    [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetLocalScale(Vec3(v)); }};

const TweenAccess kLocalScaleAxisAccess{
    [](TweenRecord& r, Object* o) { return Vec4(T(o).localScale()[r.axis], 0.0f, 0.0f, 0.0f); },
    [](TweenRecord& r, Object* o, const Vec4& v) {
      Vec3 s = T(o).localScale();
      s[r.axis] = v.x;
      T(o).SetLocalScale(s);
    }};

// Only reading is tidied; a written angle such as 450 goes straight into the quaternion.
const TweenAccess kEulerAccess{
    [](TweenRecord&, Object* o) { return Vec4(TidyEuler(T(o).eulerAngles()), 0.0f); },
    [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetRotation(EulerToQuat(Vec3(v))); }};

const TweenAccess kLocalEulerAccess{
    [](TweenRecord&, Object* o) { return Vec4(TidyEuler(T(o).localEulerAngles()), 0.0f); },
    [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetLocalRotation(EulerToQuat(Vec3(v))); }};

const TweenAccess kLocalRotationAccess{
    [](TweenRecord&, Object* o) { return PackQuat(T(o).localRotation()); },
    [](TweenRecord&, Object* o, const Vec4& v) { T(o).SetLocalRotation(UnpackQuat(v)); }};

// Calling an empty std::function throws, so a missing getter reads as zeros and a missing setter
// writes nothing.
const TweenAccess kFunctionAccess{[](TweenRecord& r, Object* o) { return r.getFn ? r.getFn(o) : Vec4(0.0f); },
                                  [](TweenRecord& r, Object* o, const Vec4& v) {
                                    if (r.setFn) r.setFn(o, v);
                                  }};

}  // namespace dw::detail
