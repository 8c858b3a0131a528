// Math helpers game code relies on.
#include <gtest/gtest.h>

#include "platform/math/math.h"

using dw::Vec3;

namespace {

// Checks the math helpers with small worked cases and short simulated runs: stepping and smoothing
// towards a goal, clamping, blending, angles in degrees and rotations. Results that pass through
// several float operations are compared with a tolerance.
TEST(MathTest, MoveTowardsNeverOvershoots) {
  struct Case {
    float from, to, step, expect;
  };
  const Case cases[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {5, -5, 2, 3}, {1, 1, 5, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(dw::MoveTowards(c.from, c.to, c.step), c.expect);
  EXPECT_TRUE(dw::Approximately(dw::MoveTowards(Vec3(0), Vec3(0, 0, 10), 4), Vec3(0, 0, 4)));
  EXPECT_TRUE(dw::Approximately(dw::MoveTowards(Vec3(0), Vec3(0, 0, 1), 4), Vec3(0, 0, 1)));
  // The short way from 350 to 10 is +20 through 0, so a step of 5 gives 355, not 345.
  EXPECT_FLOAT_EQ(dw::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(dw::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(dw::DeltaAngle(10, 350), -20);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
  float v = 0, x = 0;
  float previous = 0;
  for (int i = 0; i < 600; ++i) {
    // v carries the velocity from call to call and must be kept between them. 600 calls cover ten
    // seconds.
    x = dw::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
    ASSERT_GE(x, previous);
    previous = x;
  }
  EXPECT_NEAR(x, 10, 1e-3);
  Vec3 vv(0), p(0);
  for (int i = 0; i < 600; ++i) p = dw::SmoothDamp(p, Vec3(1, 2, 3), vv, 0.2f, 1.0f / 60.0f);
  EXPECT_TRUE(dw::Approximately(p, Vec3(1, 2, 3), 1e-3f));
}

TEST(MathTest, ClampLerpAndApproximately) {
  EXPECT_EQ(dw::Clamp(5, 0, 3), 3);
  EXPECT_FLOAT_EQ(dw::Clamp01(-1), 0);
  // Lerp cuts the factor 2 to 1; LerpUnclamped runs past the end.
  EXPECT_FLOAT_EQ(dw::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(dw::LerpUnclamped(0, 10, 2), 20);
  EXPECT_TRUE(dw::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(dw::Approximately(1.0f, 1.01f));
  // A quaternion and its negative are the same rotation.
  EXPECT_TRUE(dw::Approximately(dw::Quat(1, 0, 0, 0), dw::Quat(-1, 0, 0, 0)));
  EXPECT_FLOAT_EQ(dw::WrapAngle360(-90), 270);
  EXPECT_FLOAT_EQ(dw::WrapAngle360(720), 0);
  EXPECT_NEAR(dw::AngleBetween(dw::EulerToQuat({0, 0, 0}), dw::EulerToQuat({0, 90, 0})), 90, 1e-3);
}

TEST(MathTest, LookRotationPointsForward) {
  // Includes straight up and down, where a vertical up vector gives no sideways direction.
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, -1, 1}, {0, 1, 0}, {0, -1, 0}};
  for (Vec3 d : dirs) {
    Vec3 f = dw::LookRotation(d) * dw::kForward;
    EXPECT_TRUE(dw::Approximately(f, glm::normalize(d)));
  }
}

}  // namespace
