// Curves measured along their length, spline paths in the scene, and followers that ride them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/curve_path.h"
#include "platform/tween/spline_follower.h"
#include "platform/tween/spline_path.h"
#include "tween_fixture.h"

namespace {

using dw::CurvePath;
using dw::PathType;
using dw::SplineEndMode;
using dw::SplineFollower;
using dw::SplinePath;
using dw::Vec3;
using dwtest::kFrame60;

// Measures curves by distance along them, then rides them in a scene. The first tests build a
// CurvePath from bare points and query it by distance, with no engine. The fixture tests put a
// SplinePath and a SplineFollower on separate objects, start the follower with Play or SetFollow,
// and step frames to see where its transform ends up. The path's points are local to its object,
// so moving that object or editing the points changes the curve the follower reads.
TEST(CurvePathTest, LinearLengthAndPointsAreExact) {
  const Vec3 pts[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  CurvePath c;
  c.Build(pts, PathType::Linear);
  EXPECT_FLOAT_EQ(c.length(), 7.0f);
  EXPECT_EQ(c.PointAt(0.0f), pts[0]);
  EXPECT_TRUE(dw::Approximately(c.PointAt(1.5f), Vec3(1.5f, 0, 0)));
  // Distance 5 uses up the 3 units of the first segment and goes 2 units up the second, which
  // gives (3, 2, 0).
  EXPECT_TRUE(dw::Approximately(c.PointAt(5.0f), Vec3(3, 2, 0)));
  EXPECT_EQ(c.PointAt(7.0f), pts[2]);
  // Distances outside 0 to length clamp to the nearer end instead of extrapolating or wrapping.
  EXPECT_EQ(c.PointAt(100.0f), pts[2]);
  EXPECT_EQ(c.PointAt(-1.0f), pts[0]);
  EXPECT_TRUE(dw::Approximately(c.TangentAt(5.0f), Vec3(0, 1, 0)));
}

TEST(CurvePathTest, CatmullRomIsEvenlySpacedAlongItsLength) {
  const Vec3 pts[] = {{0, 0, 0}, {3, 0, 1}, {6, 1, 0}, {7, 0, 4}, {2, 0, 5}};
  // The closed case adds a stretch from the last point back to the first, so it must be evenly
  // spaced too.
  for (bool closed : {false, true}) {
    CurvePath c;
    c.Build(pts, PathType::CatmullRom, closed);
    const int n = 400;
    float step = c.length() / n;
    float lo = 1e9f, hi = 0.0f;
    for (int i = 1; i <= n; ++i) {
      float d =
          glm::length(c.PointAt(step * static_cast<float>(i)) - c.PointAt(step * static_cast<float>(i - 1)));
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    // The chord between neighbouring samples must stay within half a percent of length / 400.
    // Sampling by raw curve parameter would space the points by segment, and these segments differ
    // in length.
    EXPECT_GT(lo, step * 0.995f) << closed;
    EXPECT_LT(hi, step * 1.005f) << closed;
    EXPECT_EQ(c.PointAt(c.length()), closed ? pts[0] : pts[4]);
  }
}

// An empty path has zero length and answers with the origin. A single point answers with itself at
// any distance, even when closed, and its tangent falls back to forward because it has no
// direction to normalise.
TEST(CurvePathTest, DegenerateInputsStayPut) {
  CurvePath none, one;
  none.Build({}, PathType::CatmullRom);
  const Vec3 p[] = {{1, 2, 3}};
  one.Build(p, PathType::CatmullRom, true);
  EXPECT_EQ(none.length(), 0.0f);
  EXPECT_EQ(none.PointAt(1.0f), Vec3(0.0f));
  EXPECT_EQ(one.PointAt(5.0f), p[0]);
  EXPECT_EQ(one.TangentAt(0.0f), dw::kForward);
}

class SplineFollowerTest : public dwtest::TweenTest {
 protected:
  // The points are local to the new object and `at` places that object, so the world curve is
  // shifted by `at`.
  SplinePath* MakeRails(std::vector<Vec3> points, Vec3 at = Vec3(0.0f)) {
    dw::Transform* t = MakeObject("Rails", at);
    auto* s = t->gameObject()->AddComponent<SplinePath>();
    s->points = std::move(points);
    return s;
  }
  // Starts the trolley well off every path used here, so any move onto the path shows. It does not
  // start following; each test does that itself.
  SplineFollower* MakeTrolley(SplinePath* rails, float speed, SplineEndMode mode) {
    auto* f = MakeObject("Trolley", {-5, -5, -5})->gameObject()->AddComponent<SplineFollower>();
    f->spline = rails;
    f->speed = speed;
    f->endMode = mode;
    return f;
  }
};

TEST_F(SplineFollowerTest, WaitsForItsFollowFlagThenMovesAtItsSpeedAndStopsAtTheEnd) {
  SplinePath* rails = MakeRails({{0, 0, 0}, {2, 0, 2}, {4, 0, 1}, {6, 1, 3}}, {10, 0, 0});
  SplineFollower* trolley = MakeTrolley(rails, 2.0f, SplineEndMode::Stop);
  dw::Transform* t = trolley->transform();
  Step(30);
  EXPECT_EQ(t->position(), Vec3(-5, -5, -5));
  trolley->SetFollow(true);
  // This frame jumps the trolley from its parking place onto the curve. It runs before `last` is
  // read, so the jump does not upset the per-frame distance check.
  Step();
  Vec3 last = t->position();
  float length = rails->length();
  int frames = 0;
  // The frame limit ends the test if the follower never clears its flag.
  while (trolley->follow && frames < 2000) {
    Step();
    ++frames;
    // The frame that reaches the end may cover less than a full step, so it is left out of the
    // distance check.
    if (trolley->follow) {
      // Each frame covers speed x frame time along the curve (a chord is a hair shorter).
      EXPECT_NEAR(glm::length(t->position() - last), 2.0f * kFrame60, 2.0f * kFrame60 * 0.01f);
    }
    last = t->position();
  }
  // The extra frame is the step taken before the loop. At speed 2 the ride should last length / 2
  // seconds.
  EXPECT_NEAR(static_cast<float>(frames + 1) * kFrame60, length / 2.0f, kFrame60 + 1e-4f);
  EXPECT_TRUE(trolley->isAtEnd());
  EXPECT_EQ(t->position(), rails->PointAt(length));
  // The last point (6, 1, 3) plus the rails' position (10, 0, 0).
  EXPECT_TRUE(dw::Approximately(t->position(), Vec3(16, 1, 3)));
  Step(10);
  EXPECT_EQ(t->position(), rails->PointAt(length));
}

TEST_F(SplineFollowerTest, LoopAndPingPongKeepGoing) {
  SplinePath* rails = MakeRails({{0, 0, 0}, {1, 0, 0}});
  rails->curve = PathType::Linear;
  SplineFollower* loop = MakeTrolley(rails, 1.5f, SplineEndMode::Loop);
  SplineFollower* bounce = MakeTrolley(rails, 1.5f, SplineEndMode::PingPong);
  loop->Play();
  bounce->Play();
  StepSeconds(1.0);  // 1.5 units: once along and half way again
  EXPECT_NEAR(loop->transform()->position().x, 0.5f, 2 * 1.5f * kFrame60);
  EXPECT_NEAR(bounce->transform()->position().x, 0.5f, 2 * 1.5f * kFrame60);
  // Both trolleys are at x 0.5, so only the direction tells the bounce, on its way back from 1,
  // from the loop, on its second pass.
  EXPECT_EQ(bounce->direction(), -1.0f);
  EXPECT_TRUE(loop->follow);
  EXPECT_TRUE(bounce->follow);
}

TEST_F(SplineFollowerTest, FollowsTheSplineWhenItsObjectMoves) {
  SplinePath* rails = MakeRails({{0, 0, 0}, {0, 0, 4}});
  rails->curve = PathType::Linear;
  SplineFollower* trolley = MakeTrolley(rails, 1.0f, SplineEndMode::Stop);
  trolley->alignToPath = true;
  trolley->Play();
  StepSeconds(1.0);
  // One second into a four-second ride, the rails shift sideways. The trolley must pick up the new
  // x on the next frame while still facing along z.
  rails->transform()->SetPosition({5, 0, 0});
  Step();
  EXPECT_NEAR(trolley->transform()->position().x, 5.0f, 1e-5f);
  EXPECT_TRUE(dw::Approximately(trolley->transform()->forward(), dw::kForward));
}

TEST_F(SplineFollowerTest, ThePathFollowsEditsToItsPointsAndSettings) {
  SplinePath* rails = MakeRails({{0, 0, 0}, {2, 0, 2}, {4, 0, 1}}, {10, 0, 0});
  EXPECT_GT(rails->length(), 0.0f);  // built once before the edits
  struct Edit {
    const char* what;
    void (*apply)(SplinePath&);
  };
  const Edit edits[] = {
      {"moves a point",
       [](SplinePath& s) {
         s.points[1] = {2, 0, 5};
       }},
      {"adds points",
       [](SplinePath& s) {
         s.points.insert(s.points.end(), {{6, 1, 3}, {8, 0, 0}});
       }},
      {"drops points", [](SplinePath& s) { s.points.resize(2); }},
      {"closes a new loop",
       [](SplinePath& s) {
         s.points = {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}};
         s.closed = true;
       }},
      {"turns straight", [](SplinePath& s) { s.curve = PathType::Linear; }},
      {"moves its object",
       [](SplinePath& s) {
         s.transform()->SetPosition({-4, 2, 0});
       }},
  };
  // The edits pile up on one path: three points become five, then two, then a closed triangle,
  // which is then made straight and moved. Each step must therefore notice its own kind of change.
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    e.apply(*rails);
    std::vector<Vec3> world;
    // The reference curve is built from world positions, since that is the space the path answers
    // in.
    for (Vec3 p : rails->points) world.push_back(rails->transform()->TransformPoint(p));
    CurvePath fresh;
    fresh.Build(world, rails->curve, rails->closed);
    // Exact equality is meant: the same points and settings must give the same curve as a fresh
    // build, not one left from before the edit.
    EXPECT_EQ(rails->length(), fresh.length());
    EXPECT_EQ(rails->PointAt(0.4f * fresh.length()), fresh.PointAt(0.4f * fresh.length()));
    EXPECT_EQ(rails->PointAt(fresh.length()), fresh.PointAt(fresh.length()));
  }
}

TEST_F(SplineFollowerTest, NoSplineStopsWithOneLogLine) {
  SplineFollower* trolley = MakeTrolley(nullptr, 1.0f, SplineEndMode::Stop);
  trolley->Play();
  Step(3);
  trolley->Play();
  Step(3);
  EXPECT_FALSE(trolley->follow);
  // Play is called twice, yet the message appears once, so a follower with no spline does not fill
  // the log.
  EXPECT_EQ(log.Count("no spline"), 1);
}

}  // namespace
