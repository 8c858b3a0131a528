#pragma once
// The built-in accessors of transform values used by the tween shortcuts.

#include "platform/tween/internal/tween_record.h"

namespace dw::detail {

extern const TweenAccess kPositionAccess;
extern const TweenAccess kLocalPositionAccess;
extern const TweenAccess kPositionAxisAccess;       // uses TweenRecord::axis
extern const TweenAccess kLocalPositionAxisAccess;  // uses TweenRecord::axis
extern const TweenAccess kLocalScaleAccess;
extern const TweenAccess kLocalScaleAxisAccess;  // uses TweenRecord::axis
extern const TweenAccess kEulerAccess;           // world rotation as Euler degrees
extern const TweenAccess kLocalEulerAccess;      // local rotation as Euler degrees
extern const TweenAccess kLocalRotationAccess;   // local rotation as a Quat (x, y, z, w)
extern const TweenAccess kFunctionAccess;        // TweenRecord::getFn / setFn

inline Vec4 PackQuat(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat UnpackQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace dw::detail
