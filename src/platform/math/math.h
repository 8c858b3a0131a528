#pragma once
// Vector types and the helpers game code needs. Angles at every interface are in degrees.
// Conventions: left-handed, Y up, +Z forward, +X right. Euler angles (x = pitch, y = yaw,
// z = roll) are applied roll first, then pitch, then yaw: q = yaw(y) * pitch(x) * roll(z).

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with float channels in 0..1 (values above 1 are allowed for emission).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Parses "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (hex digits of either case); false on
/// anything else, leaving `out` unchanged.
bool ParseHexColor(std::string_view text, Color& out);

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kBack{0, 0, -1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kDown{0, -1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kLeft{-1, 0, 0};
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (pitch, yaw, roll): yaw(y) * pitch(x) * roll(z).
Quat EulerToQuat(Vec3 eulerDegrees);
/// Euler angles in degrees, each in [0, 360), that EulerToQuat turns back into `q`.
Vec3 QuatToEuler(Quat q);
/// Rotation by `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation whose forward (+Z) points along `forward` with `up` as close as possible to up.
/// A zero `forward` gives identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Angle in degrees between two rotations (0..180).
float AngleBetween(Quat a, Quat b);

/// Clamps v into [lo, hi].
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Color Lerp(const Color& a, const Color& b, float t);
/// Moves `current` towards `target` by at most `maxDelta` without passing it.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Like MoveTowards on angles in degrees, taking the shortest way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Wraps degrees into [0, 360).
float WrapAngle360(float degrees);
/// Critically damped spring towards `target`; `velocity` is the caller's state. `smoothTime`
/// is the approximate time to reach the target (clamped to at least 0.0001 s).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);

/// Equality within `eps` (absolute, and relative for large magnitudes).
bool Approximately(float a, float b, float eps = 1e-5f);
bool Approximately(Vec3 a, Vec3 b, float eps = 1e-4f);
/// True when both rotations turn vectors the same way (q and -q are equal).
bool Approximately(Quat a, Quat b, float eps = 1e-4f);
/// True when two Euler triples name the same angles modulo 360.
bool AnglesApproximately(Vec3 a, Vec3 b, float epsDegrees = 1e-3f);

}  // namespace dw
