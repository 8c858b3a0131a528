#pragma once
// Easing curves: how a tween's progress (0..1 of its time) maps to progress along its values.

#include <cstdint>

namespace dw {

/// Easing curves. Values are explicit because scene files may write them as numbers.
enum class Ease : int32_t {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InCubic = 4,
  OutCubic = 5,
  InOutCubic = 6,
  InSine = 7,
  OutSine = 8,
  InOutSine = 9,
  InExpo = 10,
  OutExpo = 11,
  InOutExpo = 12,
  InBack = 13,
  OutBack = 14,
  InOutBack = 15,
};

/// How far the back curves pull beyond their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// The eased value of `t` (clamped to 0..1). Every curve gives exactly 0 at 0 and 1 at 1; the
/// back curves leave 0..1 in between, by an amount set by `overshoot`.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace dw
