// Every easing curve at the quarter points, against values worked out from the curves'
// definitions by hand.
#include <gtest/gtest.h>

#include <array>

#include "platform/tween/ease.h"

namespace {

using dw::Ease;

struct EaseCase {
  Ease ease;
  const char* name;
  std::array<float, 5> values;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// The Out curves mirror the In curves: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InExpo is
// 2^(10(t - 1)), so 0.5 gives 2^-5 = 0.03125; at t = 0 the formula alone would give 2^-10, yet the
// table demands exactly 0.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InQuad, "InQuad", {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, "OutQuad", {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, "InOutQuad", {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, "InCubic", {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, "OutCubic", {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, "InOutCubic", {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InSine, "InSine", {0, 0.0761205f, 0.2928932f, 0.6173166f, 1}},
    {Ease::OutSine, "OutSine", {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {Ease::InOutSine, "InOutSine", {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
    {Ease::InExpo, "InExpo", {0, 0.0055243f, 0.03125f, 0.1767767f, 1}},
    {Ease::OutExpo, "OutExpo", {0, 0.8232233f, 0.96875f, 0.9944757f, 1}},
    {Ease::InOutExpo, "InOutExpo", {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InBack, "InBack", {0, -0.0641366f, -0.0876975f, 0.1825903f, 1}},
    {Ease::OutBack, "OutBack", {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
    {Ease::InOutBack, "InOutBack", {0, -0.0996818f, 0.5f, 1.0996818f, 1}},
};

TEST(EaseTest, ValuesAtQuarterPoints) {
  const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (const EaseCase& c : kCases) {
    for (int i = 0; i < 5; ++i) {
      float v = dw::EaseValue(c.ease, ts[i]);
      if (i == 0 || i == 4) {
        // The ends are exact, so a tween's last write is exactly its end value.
        EXPECT_EQ(v, c.values[static_cast<size_t>(i)]) << c.name << " at " << ts[i];
      } else {
        // The tolerance covers the seven decimals of the table and float rounding in the sine and
        // power curves.
        EXPECT_NEAR(v, c.values[static_cast<size_t>(i)], 1e-5f) << c.name << " at " << ts[i];
      }
    }
  }
}

// Holds for the Back curves too, although they leave the range 0 to 1 between their ends.
TEST(EaseTest, OutsideTheRangeClampsToTheEnds) {
  for (const EaseCase& c : kCases) {
    EXPECT_EQ(dw::EaseValue(c.ease, -0.5f), 0.0f) << c.name;
    EXPECT_EQ(dw::EaseValue(c.ease, 2.0f), 1.0f) << c.name;
  }
}

// InBack is t * t * ((s + 1) * t - s), with the overshoot s as third argument. At t = 0.5, s = 0
// leaves 0.125, and s = 3 gives 0.25 * (2 - 3) = -0.25, below the default's -0.0877.
TEST(EaseTest, OvershootSetsHowFarBackCurvesPull) {
  EXPECT_NEAR(dw::EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);  // plain cubic
  EXPECT_LT(dw::EaseValue(Ease::InBack, 0.5f, 3.0f), dw::EaseValue(Ease::InBack, 0.5f));
}

}  // namespace
