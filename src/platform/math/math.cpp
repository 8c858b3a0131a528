/*
 * Rotation, easing, colour parsing and tolerant comparison on top of glm. Angles go in and out in
 * degrees, and Euler angles combine as yaw, pitch and roll in an order that EulerToQuat builds and
 * QuatToEuler takes apart. The angle functions rest on WrapAngle360 and DeltaAngle to go the short
 * way round. Nothing is stored between calls: SmoothDamp leaves its velocity with the caller, who
 * must pass the same variable each time.
 */
#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace dw {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  // An axis with almost no length has no direction to normalise, so the result is no rotation.
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

// The rightmost factor acts first on a vector: roll, then pitch, then yaw.
Quat EulerToQuat(Vec3 e) { return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward); }

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270. A tiny negative value plus
// 360 can round to exactly 360, which the last check turns into 0.
float WrapAngle360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 QuatToEuler(Quat q) {
  // M = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];  // row 1, column 2
  // This matrix element is minus the sine of the pitch; rounding can push it just past 1, where
  // asin would return NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);  // m02, m22
    z = std::atan2(m[0][1], m[1][1]);  // m10, m11
  } else {
    // Looking straight up or down: roll folds into yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
  }
  return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

// q and -q are the same rotation, hence the absolute value. The dot product is the cosine of half
// the angle, hence the doubling.
float AngleBetween(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

// The result lies above -180 and up to 180: from 350 to 10 the difference -340 wraps to 20.
float DeltaAngle(float current, float target) {
  float d = WrapAngle360(target - current);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: from 350 towards 20 with a step of 15 it is 365. Within one step the
// target itself is returned.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}

// A critically damped spring, where decay approximates exp(-x) and keeps long frames stable. The
// smallest smoothTime prevents a division by zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the original target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 original = target;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Limiting the length, not each component, keeps the direction of travel.
  if (len > maxChange) change = change / len * maxChange;
  target = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  if (glm::dot(original - current, out - original) > 0.0f) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : Vec3(0);
  }
  return out;
}

bool ParseHexColor(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
  int v[8] = {};
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    v[i] = c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
    if (v[i] < 0) return false;
  }
  // One digit over 15 equals that digit doubled over 255: 8 gives 8/15, the same as 88 giving
  // 136/255.
  if (text.size() <= 4) {
    out = {v[0] / 15.0f, v[1] / 15.0f, v[2] / 15.0f, text.size() == 4 ? v[3] / 15.0f : 1.0f};
    return true;
  }
  auto byte = [&](int i) { return static_cast<float>(v[i * 2] * 16 + v[i * 2 + 1]) / 255.0f; };
  out = {byte(0), byte(1), byte(2), text.size() == 8 ? byte(3) : 1.0f};
  return true;
}

// The first test serves values near zero, the second scales with size: with eps 0.001, 1000 and
// 1000.5 match because 0.5 is below about 1.
bool Approximately(float a, float b, float eps) {
  float diff = std::fabs(a - b);
  return diff <= eps || diff <= eps * std::max(std::fabs(a), std::fabs(b));
}

bool Approximately(Vec3 a, Vec3 b, float eps) { return glm::length(a - b) <= eps; }

// Opposite signs count as equal, being the same rotation; eps limits the dot product, not an
// angle.
bool Approximately(Quat a, Quat b, float eps) {
  return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= eps;
}

// Compares around the circle, so 359.9 and 0.1 are only about 0.2 apart.
bool AnglesApproximately(Vec3 a, Vec3 b, float epsDegrees) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(DeltaAngle(a[i], b[i])) > epsDegrees) return false;
  return true;
}

}  // namespace dw
