/*
 * Turns a tween's linear progress into an eased fraction with one closed formula per curve. Both
 * ends are settled before the switch, so the formulas only see t strictly between 0 and 1, and a
 * value outside the enum falls back to linear.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace dw {
namespace {
constexpr float kPi = 3.14159265358979f;
}

float EaseValue(Ease ease, float t, float overshoot) {
  // Exact ends matter: a tween's last update writes its end value only if the curve says 1.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: {
      // The halves meet at 0.5: 2 * 0.25 here, and 1 - 1 * 0.5 below with u = 1.
      if (t < 0.5f) return 2.0f * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    // At t = 0 this would give 2^-10, about 0.001, so it relies on the early return for an exact
    // start.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) * 0.5f;
      return (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    // Goes negative while t < s / (s + 1): with s = 1 and t = 0.25 it gives -0.03125.
    case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      float c = s * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      // At t = 0.5 u is -1 and c cancels out, giving 0.5 like the first half for any overshoot.
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
    }
  }
  return t;
}

}  // namespace dw
