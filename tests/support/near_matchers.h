#pragma once
// Approximate comparisons of vectors and colours as gmock matchers, each within a tolerance on
// every component: EXPECT_THAT(t->position(), NearVec3({1, 0, 2}, 1e-4f)). A failure prints
// both values and how far apart they are.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "platform/math/math.h"

namespace glm {
/// Prints a vector as (x, y, z) in test messages.
template <length_t N, class T, qualifier Q>
void PrintTo(const vec<N, T, Q>& v, std::ostream* os) {
  *os << "(";
  for (length_t i = 0; i < N; ++i) *os << (i ? ", " : "") << v[i];
  *os << ")";
}
}  // namespace glm

namespace dw {
/// Prints a colour as rgba(r, g, b, a) in test messages.
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace dw

namespace dwtest {
namespace internal {

/// The components of the values the matchers compare, as plain arrays.
inline dw::Vec4 Components(const dw::Color& c) { return {c.r, c.g, c.b, c.a}; }
template <glm::length_t N>
dw::Vec4 Components(const glm::vec<N, float>& v) {
  dw::Vec4 out(0.0f);
  for (glm::length_t i = 0; i < N; ++i) out[i] = v[i];
  return out;
}

MATCHER_P3(NearComponents, expected, tolerance, what,
           std::string(negation ? "is not" : "is") + " within " + ::testing::PrintToString(tolerance) +
               " of " + ::testing::PrintToString(expected) + " on each " + what) {
  dw::Vec4 a = Components(arg), b = Components(expected);
  bool near = true;
  float off = 0.0f;
  for (int i = 0; i < 4; ++i) {
    float d = std::abs(a[i] - b[i]);
    near = near && d <= tolerance;  // false for NaN too
    off = std::max(off, d);
  }
  *result_listener << "off by " << off;
  return near;
}

}  // namespace internal

/// Matches a Vec2 within `tolerance` of `expected` on each axis.
inline ::testing::Matcher<dw::Vec2> NearVec2(dw::Vec2 expected, float tolerance) {
  return internal::NearComponents(expected, tolerance, "axis");
}
/// Matches a Vec3 within `tolerance` of `expected` on each axis.
inline ::testing::Matcher<dw::Vec3> NearVec3(dw::Vec3 expected, float tolerance) {
  return internal::NearComponents(expected, tolerance, "axis");
}
/// Matches a Color within `tolerance` of `expected` on each of r, g, b and a.
inline ::testing::Matcher<dw::Color> NearColor(dw::Color expected, float tolerance) {
  return internal::NearComponents(expected, tolerance, "channel");
}

}  // namespace dwtest
