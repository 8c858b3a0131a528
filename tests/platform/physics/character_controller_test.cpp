// The character controller against walls, steps, slopes, floors and moving things. With the
// default shape (radius 0.5, height 2, skin 0.08) a controller standing on the ground at y = 0
// has its centre 1.08 up.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace dw;
using dwtest::PhysicsTest;

namespace {

constexpr float kStep = 0.02f;
constexpr float kStand = 1.08f;  // centre height over the ground
constexpr float kReach = 0.58f;  // radius plus skin
constexpr float kFall = 5.0f;    // downward speed kept while walking, units/s

class CharacterTest : public PhysicsTest {
 protected:
  // Walks at `velocity` (horizontal, units/s) while pressing down, one move per step.
  CollisionFlags Walk(CharacterController* cc, Vec3 velocity, int frames, CollisionFlags* seen = nullptr) {
    CollisionFlags last = CollisionFlags::None;
    for (int i = 0; i < frames; ++i) {
      last = cc->Move(velocity * kStep + Vec3(0, -kFall * kStep, 0));
      if (seen) *seen |= last;
      Step(1, kStep);
    }
    return last;
  }
  Vec3 At(CharacterController* cc) { return cc->transform()->position(); }
};

TEST_F(CharacterTest, StepsAndWalls) {
  struct Case {
    const char* name;
    std::function<void()> build;
    Vec3 velocity;
    int frames;
    float minX, maxX;  // where it ends up along x
    float y;           // centre height at the end
    float z;           // and along z (within 0.1)
    bool sides;        // touched a wall on the way
  };
  const Case cases[] = {
      {"climbs a 0.25 step",
       [this] {
         Box("Step", {6.5f, 0.125f, 0}, {10, 0.25f, 10});
       },
       {2, 0, 0},
       60,
       2.3f,
       2.45f,
       0.25f + kStand,
       0,
       false},
      {"climbs a 0.3 step",
       [this] {
         Box("Step", {6.5f, 0.15f, 0}, {10, 0.3f, 10});
       },
       {2, 0, 0},
       60,
       2.3f,
       2.45f,
       0.3f + kStand,
       0,
       false},
      {"stops at a 0.5 step",
       [this] {
         Box("Step", {6.5f, 0.25f, 0}, {10, 0.5f, 10});
       },
       {2, 0, 0},
       60,
       1.5f - kReach - 0.01f,
       1.5f - kReach,
       kStand,
       0,
       true},
      {"slides along a wall met at 45 degrees",
       [this] {
         Box("Wall", {2.5f, 2, 0}, {1, 4, 40});
       },
       {3 * 0.70710678f, 0, 3 * 0.70710678f},
       60,
       2.0f - kReach - 0.01f,
       2.0f - kReach,
       kStand,
       2.55f,
       true},
      {"walks freely", [] {}, {2, 0, 0}, 60, 2.35f, 2.45f, kStand, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Floor();
    c.build();
    CharacterController* cc = Controller("Player", {0, kStand + 0.01f, 0});
    Walk(cc, {0, 0, 0}, 5);
    ASSERT_TRUE(cc->isGrounded());
    CollisionFlags seen = CollisionFlags::None;
    CollisionFlags last = Walk(cc, c.velocity, c.frames, &seen);
    Vec3 p = At(cc);
    EXPECT_GE(p.x, c.minX);
    EXPECT_LE(p.x, c.maxX);
    EXPECT_NEAR(p.y, c.y, 0.01f);
    EXPECT_NEAR(p.z, c.z, 0.1f);
    EXPECT_TRUE(last & CollisionFlags::Below);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(static_cast<bool>(seen & CollisionFlags::Sides), c.sides);
    for (SceneObject* r : std::vector<SceneObject*>(engine().roots())) Destroy(r);
    Step(1, kStep);
  }
}

TEST_F(CharacterTest, StandsOnAWalkableSlopeAndSlidesOffASteepOne) {
  struct Case {
    float degrees;
    bool grounded;
  };
  for (Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    BoxCollider* slope = Box("Slope", {0, 0, 0}, {30, 1, 6});
    slope->transform()->SetEulerAngles({0, 0, c.degrees});
    Vec3 n = slope->transform()->up();
    Vec3 downhill = glm::normalize(Vec3(n.x, 0, n.z));
    Vec3 surface = n * 0.5f;
    CharacterController* cc = Controller("Player", surface + Vec3(0, 3, 0));
    Vec3 start = At(cc);
    bool everGrounded = false;
    float lowest = 1e9f;
    for (int i = 0; i < 40; ++i) {
      cc->Move({0, -kFall * kStep, 0});
      Step(1, kStep);
      if (i >= 20) everGrounded |= cc->isGrounded();
      lowest = std::min(lowest, glm::dot(At(cc) - surface, n));
    }
    Vec3 moved = At(cc) - start;
    float along = glm::dot(Vec3(moved.x, 0, moved.z), downhill);
    // Never inside the slope: the capsule's centre stays a radius off its surface.
    EXPECT_GT(lowest, kReach - 0.01f);
    if (c.grounded) {
      EXPECT_TRUE(cc->isGrounded());
      EXPECT_LT(std::fabs(along), 0.02f);
    } else {
      EXPECT_FALSE(everGrounded);
      EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
      EXPECT_GT(along, 1.0f);
    }
    Destroy(slope->gameObject());
    Destroy(cc->gameObject());
    Step(1, kStep);
  }
}

TEST_F(CharacterTest, FallingFastLandsOnAThinFloorWithoutPassingThrough) {
  Box("Plate", {0, -0.05f, 0}, {10, 0.1f, 10});
  CharacterController* cc = Controller("Player", {0, 20, 0});
  int landedAt = -1;
  for (int i = 0; i < 40; ++i) {
    CollisionFlags f = cc->Move({0, -40 * kStep, 0});  // 0.8 units per step
    Step(1, kStep);
    if (landedAt < 0 && (f & CollisionFlags::Below)) landedAt = i;
    ASSERT_GT(At(cc).y, 1.0f) << "fell through at step " << i;
  }
  EXPECT_NEAR(At(cc).y, kStand, 0.01f);
  EXPECT_TRUE(cc->isGrounded());
  // (20 - 1.08) / 0.8 = 23.65: it lands in the 24th move.
  EXPECT_NEAR(landedAt, 23, 1);
}

TEST_F(CharacterTest, KinematicDoorBlocksUntilItSlidesAway) {
  Floor();
  SceneObject* door = Box("Door", {3, 1.5f, 0}, {0.5f, 3, 4})->gameObject();
  Body(door, true);
  CharacterController* cc = Controller("Player", {0, kStand + 0.01f, 0});
  Walk(cc, {0, 0, 0}, 3);
  Walk(cc, {3, 0, 0}, 50);
  EXPECT_NEAR(At(cc).x, 2.75f - kReach, 0.01f);
  EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
  // The door slides up 0.1 per frame, as a tween on its transform would move it.
  for (int i = 0; i < 40; ++i) {
    door->transform()->SetPosition(door->transform()->position() + Vec3(0, 0.1f, 0));
    Walk(cc, {3, 0, 0}, 1);
  }
  Walk(cc, {3, 0, 0}, 20);
  EXPECT_GT(At(cc).x, 4.0f);
  EXPECT_NEAR(At(cc).y, kStand, 0.01f);
}

TEST_F(CharacterTest, RidesAKinematicPlatformItIsParentedTo) {
  Floor();
  SceneObject* platform = Box("Platform", {0, 1.5f, 0}, {4, 1, 4})->gameObject();
  Body(platform, true);
  CharacterController* cc = Controller("Player", {0, 2 + kStand + 0.01f, 0});
  Walk(cc, {0, 0, 0}, 3);
  ASSERT_TRUE(cc->isGrounded());
  cc->transform()->SetParent(platform->transform());
  for (int i = 0; i < 40; ++i) {
    platform->transform()->SetPosition(platform->transform()->position() + Vec3(0.05f, 0.02f, 0));
    Walk(cc, {0, 0, 0}, 1);
    ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
  }
  EXPECT_NEAR(At(cc).x, 2.0f, 0.01f);
  EXPECT_NEAR(At(cc).y, 2.8f + kStand, 0.02f);
  cc->transform()->SetParent(nullptr);
  Walk(cc, {0, 0, 0}, 3);
  EXPECT_NEAR(At(cc).x, 2.0f, 0.01f);
}

TEST_F(CharacterTest, MoveRulesForCeilingsSmallMovesPlacingAndDisabling) {
  Floor();
  Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});
  CharacterController* cc = Controller("Player", {0, kStand + 0.01f, 0});
  Walk(cc, {0, 0, 0}, 2);
  // Up into the ceiling (bottom at y 3): stops below it.
  CollisionFlags f = cc->Move({0, 2, 0});
  EXPECT_TRUE(f & CollisionFlags::Above);
  EXPECT_NEAR(At(cc).y, 3.0f - kStand, 0.01f);
  EXPECT_FALSE(cc->isGrounded());
  cc->Move({0, -3, 0});
  ASSERT_TRUE(cc->isGrounded());
  // Shorter than minMoveDistance: no motion, the flags stay.
  Vec3 before = At(cc);
  EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(At(cc), before);
  EXPECT_TRUE(cc->isGrounded());
  // Setting the transform places it; the next move starts there.
  cc->transform()->SetPosition({5, kStand + 0.5f, 5});
  cc->Move({0, -1, 0});
  EXPECT_NEAR(At(cc).x, 5.0f, 1e-4f);
  EXPECT_NEAR(At(cc).y, kStand, 0.01f);
  // Disabled, it neither moves nor blocks rays; moved while disabled, it comes back there.
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_NEAR(At(cc).x, 5.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast({5, 1, 0}, {0, 0, 1}, 10.0f));
  cc->transform()->SetPosition({-5, kStand + 0.01f, 0});
  cc->SetEnabled(true);
  EXPECT_TRUE(world.Raycast({-5, 1, -5}, {0, 0, 1}, 10.0f));
}

TEST_F(CharacterTest, PushedOutWhenSomethingMovesIntoIt) {
  Floor();
  CharacterController* cc = Controller("Player", {0, kStand + 0.01f, 0});
  Walk(cc, {0, 0, 0}, 2);
  SceneObject* wall = Box("Wall", {1.2f, 1.5f, 0}, {1, 3, 4})->gameObject();
  Body(wall, true);
  Step(1, kStep);
  // The wall's face (x 0.7) moves to x 0.4, into the capsule.
  wall->transform()->SetPosition({0.9f, 1.5f, 0});
  Step(1, kStep);
  cc->Move({0, -0.01f, 0});
  EXPECT_NEAR(At(cc).x, 0.4f - kReach, 0.01f);
}

}  // namespace
