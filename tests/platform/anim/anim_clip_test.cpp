// Sampling a track: values are a pure function of clip time.
#include <gtest/gtest.h>

#include "platform/anim/anim_clip.h"

namespace {

dw::AnimTrack Track(dw::AnimInterpolation interpolation,
                    dw::AnimTrackProperty property = dw::AnimTrackProperty::Position) {
  dw::AnimTrack t;
  t.property = property;
  t.interpolation = interpolation;
  // Two keys at 1 s make an instant jump from 2 to 5.
  t.keys = {{0.0f, dw::Vec4(0.0f)}, {1.0f, dw::Vec4(2.0f)}, {1.0f, dw::Vec4(5.0f)}, {3.0f, dw::Vec4(9.0f)}};
  return t;
}

}  // namespace

TEST(AnimTrackTest, SamplesBetweenAndAroundKeys) {
  struct Case {
    dw::AnimInterpolation interpolation;
    float at;
    float expected;
  };
  const Case cases[] = {
      {dw::AnimInterpolation::Linear, -1.0f, 0.0f},    {dw::AnimInterpolation::Linear, 0.5f, 1.0f},
      {dw::AnimInterpolation::Linear, 0.999f, 1.998f}, {dw::AnimInterpolation::Linear, 1.0f, 5.0f},
      {dw::AnimInterpolation::Linear, 2.0f, 7.0f},     {dw::AnimInterpolation::Linear, 10.0f, 9.0f},
      {dw::AnimInterpolation::Stepped, 0.5f, 0.0f},    {dw::AnimInterpolation::Stepped, 1.0f, 5.0f},
      {dw::AnimInterpolation::Stepped, 2.9f, 5.0f},    {dw::AnimInterpolation::Stepped, 3.0f, 9.0f},
  };
  for (const Case& c : cases) {
    dw::AnimTrack t = Track(c.interpolation);
    EXPECT_NEAR(t.Sample(c.at).x, c.expected, 1e-4)
        << "at " << c.at << (c.interpolation == dw::AnimInterpolation::Linear ? " linear" : " stepped");
  }
  // Active flags never blend, whatever the file says.
  EXPECT_EQ(Track(dw::AnimInterpolation::Linear, dw::AnimTrackProperty::Active).Sample(0.5f).x, 0.0f);
}
