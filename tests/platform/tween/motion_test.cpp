// Jumps, shakes and paths: the shapes of motion that are more than a straight line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/transform.h"
#include "platform/tween/curve_path.h"
#include "tween_fixture.h"

namespace {

using dw::Ease;
using dw::Tweens;
using dw::Vec3;
using dwtest::kFrame60;

class MotionTest : public dwtest::TweenTest {
 protected:
  /// Runs frames until `t` ends and returns the positions seen after each frame.
  std::vector<Vec3> Record(dw::Tween t, dw::Transform* box, int maxFrames = 1000) {
    std::vector<Vec3> out;
    // The frame limit keeps a tween that does not end from hanging the test. Entry i is the
    // position after i + 1 frames, and the last entry is the one from the frame in which the tween
    // ended.
    for (int i = 0; i < maxFrames && t.isActive(); ++i) {
      Step();
      out.push_back(box->localPosition());
    }
    return out;
  }
};

struct JumpCase {
  const char* name;
  Vec3 end;
  float power;
  int jumps;
};

// The checks on x and z multiply the end by the elapsed share, so they rely on each ball starting
// at the origin.
TEST_F(MotionTest, JumpsRiseByTheirPowerAndLandOnTheEnd) {
  const JumpCase cases[] = {
      {"one jump", {4, 0, 2}, 2.0f, 1},
      {"three jumps", {0, 0, 6}, 1.5f, 3},
      {"down a step", {3, -1, 0}, 10.0f, 1},
  };
  for (const JumpCase& c : cases) {
    dw::Transform* ball = MakeObject(c.name);
    dw::Tween t = Tweens::Jump(ball, c.end, c.power, c.jumps, 1.2f).SetEase(Ease::Linear);
    std::vector<Vec3> path = Record(t, ball);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), c.end) << c.name;
    float highest = 0.0f;
    int rises = 0;
    // The first and last samples are skipped because a peak is judged against both neighbours.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
      highest = std::max(highest, path[i].y);
      // A peak is higher than the sample before and not lower than the one after, so a top made of
      // two equal samples counts once.
      if (path[i].y > path[i - 1].y && path[i].y >= path[i + 1].y) ++rises;
      // Across in a straight line at even speed (linear easing).
      float u = static_cast<float>(i + 1) * kFrame60 / 1.2f;
      // With frames of 1/60 s, i = 35 is 36 frames or 0.6 s, so u is 0.5 and the first case should
      // be at x = 2.
      EXPECT_NEAR(path[i].x, c.end.x * u, 1e-3f) << c.name;
      EXPECT_NEAR(path[i].z, c.end.z * u, 1e-3f) << c.name;
    }
    EXPECT_EQ(rises, c.jumps) << c.name;
    // Only a jump that lands at its starting height is expected to peak at its power; the one
    // percent allows for a frame that misses the exact top.
    if (c.end.y == 0.0f) {
      EXPECT_NEAR(highest, c.power, 0.01f * c.power) << c.name;
    }
  }
}

TEST_F(MotionTest, ShakeEndsWhereItStartedAndFadesOut) {
  dw::Transform* cam = MakeObject("Camera", {1, 2, 3});
  dw::Tween t = Tweens::ShakePosition(cam, 1.0f, Vec3(0.5f), 20.0f, 90.0f, true).SetEase(Ease::Linear);
  std::vector<Vec3> path = Record(t, cam);
  ASSERT_GT(path.size(), 50u);
  EXPECT_EQ(path.back(), Vec3(1, 2, 3));
  float early = 0.0f, late = 0.0f, most = 0.0f;
  for (size_t i = 0; i < path.size(); ++i) {
    float off = glm::length(path[i] - Vec3(1, 2, 3));
    most = std::max(most, off);
    // Compares the largest offset in the first quarter with that in the last, since a single
    // sample may happen to be near the centre of the shake.
    if (i < path.size() / 4) early = std::max(early, off);
    if (i > path.size() * 3 / 4) late = std::max(late, off);
  }
  EXPECT_GT(early, 0.25f);
  EXPECT_LT(late, early * 0.5f);
  // The strength of 0.5 applies to each axis, so the farthest corner is 0.5 * sqrt(3), about
  // 0.866, from the start.
  EXPECT_LE(most, 0.5f * std::sqrt(3.0f) + 1e-4f);
}

TEST_F(MotionTest, ShakeWithoutFadeKeepsItsStrength) {
  dw::Transform* cam = MakeObject("Camera");
  dw::Tween t = Tweens::ShakePosition(cam, 1.0f, Vec3(0, 0, 1), 10.0f, 0.0f, false).SetEase(Ease::Linear);
  std::vector<Vec3> path = Record(t, cam);
  float late = 0.0f;
  // Without fading, the last quarter must still swing out to the full strength of 1.
  for (size_t i = path.size() * 3 / 4; i + 2 < path.size(); ++i) late = std::max(late, std::fabs(path[i].z));
  EXPECT_NEAR(late, 1.0f, 0.05f);
  for (const Vec3& p : path) EXPECT_EQ(p.x, 0.0f);  // only the axis with strength moves
}

TEST_F(MotionTest, RotationShakeTurnsAndComesBack) {
  dw::Transform* cam = MakeObject("Camera");
  cam->SetLocalEulerAngles({10, 20, 0});
  dw::Quat start = cam->localRotation();
  dw::Tween t = Tweens::ShakeRotation(cam, 0.5f, 20.0f).SetEase(Ease::InOutSine);
  float most = 0.0f;
  while (t.isActive()) {
    Step();
    // Measured as the angle between two rotations, because the same rotation can be written with
    // different Euler angles.
    most = std::max(most, dw::AngleBetween(start, cam->localRotation()));
  }
  EXPECT_GT(most, 5.0f);
  EXPECT_TRUE(dw::Approximately(cam->localRotation(), start, 1e-6f));
}

TEST_F(MotionTest, PathGoesThroughThePointsAtEvenSpeed) {
  dw::Transform* chair = MakeObject("Chair");
  const Vec3 points[] = {{3, 0, 0}, {3, 0, 4}, {3, 2, 4}};  // 3 + 4 + 2 = 9 units
  // 9 units in 3 seconds is 3 units per second, or 0.05 per frame at 60 frames per second.
  dw::Tween t = Tweens::LocalPath(chair, points, 3.0f).SetEase(Ease::Linear);
  std::vector<Vec3> path = Record(t, chair);
  EXPECT_EQ(path.back(), Vec3(3, 2, 4));
  for (size_t i = 1; i < path.size(); ++i) {
    float step = glm::length(path[i] - path[i - 1]);
    // 3 units per second; a frame that rounds a corner cuts it a little.
    EXPECT_LE(step, 3.0f * kFrame60 + 1e-4f) << i;
    // The shortest step is one that rounds a right angle halfway: 0.025 along each leg is 0.0354
    // in a straight line, 0.707 of a full step and just above this bound.
    EXPECT_GE(step, 3.0f * kFrame60 * 0.7f) << i;
  }
  // Samples are 0.05 apart along the path, so one of them must fall within a step of the corner.
  bool passedCorner = std::any_of(path.begin(), path.end(),
                                  [](const Vec3& p) { return glm::length(p - Vec3(3, 0, 4)) < 0.051f; });
  EXPECT_TRUE(passedCorner);
}

TEST_F(MotionTest, CurvedPathPassesThroughItsPoints) {
  dw::Transform* drone = MakeObject("Drone");
  const Vec3 points[] = {{2, 1, 0}, {4, 0, 2}, {6, 2, 2}};
  dw::Tween t = Tweens::Path(drone, points, 2.0f, dw::PathType::CatmullRom).SetEase(Ease::Linear);
  std::vector<Vec3> path = Record(t, drone);
  EXPECT_EQ(path.back(), Vec3(6, 2, 2));
  // The samples need not hit a point exactly. The straight lines between the points add up to
  // about 8.06 units, so over 120 frames a step is at least 0.067; the limit of 0.06 leaves room
  // for a point midway between two samples.
  for (const Vec3& p : points) {
    float nearest = 1e9f;
    for (const Vec3& q : path) nearest = std::min(nearest, glm::length(q - p));
    EXPECT_LT(nearest, 0.06f);
  }
}

}  // namespace
