// Rigid bodies: forces by mode, explosions, falling and writing poses back, kinematic moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace dw;
using dwtest::ContactLog;
using dwtest::PhysicsTest;

namespace {

constexpr float kStep = 0.02f;

class RigidbodyTest : public PhysicsTest {
 protected:
  // Gravity is off unless asked for, so that a velocity read after a step comes from the forces of
  // the test alone.
  Rigidbody* Ball(const std::string& name, Vec3 at, float mass = 1.0f, bool gravity = false) {
    SphereCollider* s = Sphere(name, at, 0.2f);
    Rigidbody* rb = Body(s->gameObject(), false, gravity);
    rb->SetMass(mass);
    return rb;
  }
};

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAtTheNextStep) {
  struct Case {
    const char* name;
    ForceMode mode;
    Vec3 vector;
    float mass;
    bool gravity;
    bool kinematic;
    Vec3 expected;
  };
  // With a step of 0.02 s, a force of 10 on mass 2 gives 10 * 0.02 / 2 = 0.1, and an acceleration
  // of 5 gives 5 * 0.02 = 0.1 whatever the mass. An impulse of 4 on mass 2 gives 2. One step of
  // gravity takes 0.1962 from the upward 10.
  const Case cases[] = {
      {"force is F dt / m", ForceMode::Force, {10, 0, 0}, 2, false, false, {0.1f, 0, 0}},
      {"acceleration ignores mass", ForceMode::Acceleration, {0, 5, 0}, 7, false, false, {0, 0.1f, 0}},
      {"impulse is J / m", ForceMode::Impulse, {0, 0, 4}, 2, false, false, {0, 0, 2}},
      {"velocity change is the vector", ForceMode::VelocityChange, {3, 0, 0}, 50, false, false, {3, 0, 0}},
      {"impulse plus a step of gravity",
       ForceMode::Impulse,
       {0, 10, 0},
       1,
       true,
       false,
       {0, 10 - 9.81f * kStep, 0}},
      {"kinematic bodies ignore forces", ForceMode::VelocityChange, {3, 0, 0}, 1, false, true, {0, 0, 0}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Balls of earlier cases stay in the world, so each new one goes 10 units further along x,
    // where it can't collide with them.
    Rigidbody* rb = Ball(c.name, {x += 10, 0, 0}, c.mass, c.gravity);
    rb->SetIsKinematic(c.kinematic);
    Step(1, kStep);
    // The step above has already given a body with gravity some downward speed; clearing it lets
    // the expected value count exactly one step.
    rb->SetVelocity({0, 0, 0});
    rb->AddForce(c.vector, c.mode);
    // AddForce only queues: the velocity must not change before the next step.
    EXPECT_TRUE(Approximately(rb->velocity(), Vec3(0.0f), 1e-6f)) << "applied before the step";
    Step(1, kStep);
    Vec3 v = rb->velocity();
    EXPECT_TRUE(Approximately(v, c.expected, 1e-3f)) << v.x << " " << v.y << " " << v.z;
    // A further step without a new force shows that the queued one was used up. With gravity the
    // velocity changes at each step, so that case is left out of the comparison.
    Step(1, kStep);
    if (!c.gravity) {
      EXPECT_TRUE(Approximately(rb->velocity(), v, 1e-4f)) << "applied once";
    }
  }
}

TEST_F(RigidbodyTest, ExplosionPushesAwayMoreWhenNearerAndNothingOutsideItsRadius) {
  const Vec3 center{0, 0, 0};
  Rigidbody* near = Ball("Near", {1, 0, 0});
  Rigidbody* middle = Ball("Middle", {0, 0, -2});
  Rigidbody* far = Ball("Far", {0, 3, 0});
  Rigidbody* outside = Ball("Outside", {-5, 0, 0});
  Step(1, kStep);
  // As the bursting prop does it: every body with a collider in the radius.
  std::vector<Collider*> hit;
  world.OverlapSphere(center, 4.0f, hit);
  // Near, Middle and Far are 1, 2 and 3 from the centre. Outside is 5 away with a radius of 0.2,
  // so its surface is at 4.8, beyond the 4 of the sphere.
  EXPECT_EQ(hit.size(), 3u);
  for (Collider* c : hit)
    c->attachedRigidbody()->AddExplosionForce(50, center, 4.0f, 0.0f, ForceMode::Impulse);
  // Called directly although the overlap did not return this body: AddExplosionForce has to check
  // the radius itself.
  outside->AddExplosionForce(50, center, 4.0f, 0.0f, ForceMode::Impulse);
  Step(1, kStep);
  struct Expect {
    Rigidbody* rb;
    Vec3 direction;
    float speed;  // 50 × (1 − d / 4) for mass 1
  };
  // The distance counts to the middle of the ball: at 1 the speed is 50 * (1 - 1/4) = 37.5.
  // Measured to the surface at 0.8 it would be 40, far outside the tolerance.
  for (const Expect& e :
       {Expect{near, {1, 0, 0}, 37.5f}, Expect{middle, {0, 0, -1}, 25.0f}, Expect{far, {0, 1, 0}, 12.5f}}) {
    SCOPED_TRACE(e.rb->gameObject()->name());
    Vec3 v = e.rb->velocity();
    EXPECT_NEAR(glm::length(v), e.speed, 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(v), e.direction), 0.999f);
  }
  EXPECT_TRUE(Approximately(outside->velocity(), Vec3(0.0f), 1e-6f));

  // The upward modifier lowers the centre, so a body level with it is lifted.
  Rigidbody* level = Ball("Level", {20, 0, 0});
  Step(1, kStep);
  // A modifier of 1 puts the centre at {18, -1, 0}, so the push on the ball at {20, 0, 0} points
  // along {2, 1, 0}, with both a sideways and an upward part.
  level->AddExplosionForce(10, {18, 0, 0}, 4.0f, 1.0f, ForceMode::Impulse);
  Step(1, kStep);
  EXPECT_GT(level->velocity().y, 1.0f);
  EXPECT_GT(level->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, DynamicBodyFallsRestsAndFollowsATeleport) {
  Floor()->gameObject()->AddComponent<ContactLog>();
  Rigidbody* ball = Ball("Ball", {0, 3, 0}, 1, true);
  ball->gameObject()->AddComponent<ContactLog>();
  Step(1, kStep);
  // Free fall: after about half a second it has fallen g t² / 2.
  Step(25, kStep);
  // One step plus 25 make 26 * 0.02 = 0.52 s, a fall of about 1.33 from height 3. Stepwise
  // integration only comes near the exact formula, hence the wide tolerance.
  EXPECT_NEAR(ball->transform()->position().y, 3.0f - 0.5f * 9.81f * 0.52f * 0.52f, 0.1f);
  EXPECT_EQ(Count(TakeEvents(), "Ball.Hit(Floor)"), 0);
  Step(100, kStep);
  EXPECT_NEAR(ball->transform()->position().y, 0.2f, 0.02f);
  std::vector<std::string> e = TakeEvents();
  // The ball lies on the floor for many of these steps, yet Hit is logged once per side: it marks
  // the start of a contact, not its duration.
  EXPECT_EQ(Count(e, "Ball.Hit(Floor)"), 1);
  EXPECT_EQ(Count(e, "Floor.Hit(Ball)"), 1);
  const Collision& c = ball->gameObject()->GetComponent<ContactLog>()->lastCollision;
  EXPECT_EQ(c.gameObject->name(), "Floor");
  // The floor has a collider but no body, so the other side of the collision is known by its
  // gameObject only.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GE(c.contactCount, 1);
  EXPECT_GT(c.GetContact(0).normal.y, 0.99f);
  // Falling 2.8 units gives about 7.4 downward. The value must be the speed before the impact,
  // since the ball is at rest by now.
  EXPECT_LT(c.relativeVelocity.y, -5.0f);

  // Setting the transform of a dynamic body must win over the pose the simulation holds, and must
  // also set the resting ball falling again.
  ball->transform()->SetPosition({5, 2, 0});
  Step(1, kStep);
  EXPECT_NEAR(ball->transform()->position().x, 5.0f, 1e-3f);
  EXPECT_LT(ball->transform()->position().y, 2.0f);
}

TEST_F(RigidbodyTest, KinematicBodyMovesByTransformOrMovePositionAndPushesDynamicOnes) {
  Floor();
  SceneObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1})->gameObject();
  Rigidbody* kin = Body(pusher, true);
  SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1})->gameObject();
  Body(crate);
  Step(20, kStep);
  for (int i = 0; i < 50; ++i) {
    kin->MovePosition(kin->position() + Vec3(0.05f, 0, 0));
    Step(1, kStep);
  }
  // 50 moves of 0.05 add up to 2.5, from -2 to 0.5. The front face then stands at x 1.0, so the
  // crate that began at 0 has been pushed along.
  EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-3f);
  EXPECT_GT(crate->transform()->position().x, 0.9f);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);
  // Moved by its transform, it goes where it is put.
  pusher->transform()->SetPosition({-5, 0.5f, 0});
  Step(1, kStep);
  EXPECT_NEAR(kin->position().x, -5.0f, 1e-4f);
}

TEST_F(RigidbodyTest, SleepAndWakeUp) {
  Rigidbody* ball = Ball("Ball", {0, 10, 0}, 1, true);
  Step(1, kStep);
  ball->Sleep();
  EXPECT_TRUE(ball->isSleeping());
  float y = ball->transform()->position().y;
  Step(10, kStep);
  // Exact equality is meant: a sleeping body is not moved at all, though at height 10 nothing
  // holds it up.
  EXPECT_EQ(ball->transform()->position().y, y);
  ball->WakeUp();
  Step(10, kStep);
  EXPECT_LT(ball->transform()->position().y, y);
}

// Switching a body off hands its colliders back as static ones, switching it on adopts them
// again: the one body takes its own colliders only, whatever another body held before.
TEST_F(RigidbodyTest, BodiesSwitchedOffAndOnAdoptOnlyTheirOwnColliders) {
  SceneObject* cart = Object("Cart", {0, 0, 0});
  std::vector<BoxCollider*> wheels;
  for (int i = 0; i < 3; ++i)
    wheels.push_back(Box("Wheel" + std::to_string(i), {static_cast<float>(i), 0, 0}, {0.5f, 0.5f, 0.5f},
                         false, cart->transform()));
  Rigidbody* cartBody = Body(cart, false, false);
  SceneObject* crate = Object("Crate", {0, 0, 10});
  BoxCollider* lid = Box("Lid", {0, 1, 10}, {1, 0.2f, 1}, false, crate->transform());
  Rigidbody* crateBody = Body(crate, false, false);
  Step(1, kStep);

  // The order matters: the wheels are already loose when the crate's body comes back, so a body
  // that took whatever was free would grab them too.
  cartBody->SetEnabled(false);
  crateBody->SetEnabled(false);
  crateBody->SetEnabled(true);
  Step(1, kStep);
  EXPECT_EQ(lid->attachedRigidbody(), crateBody);
  for (BoxCollider* w : wheels) EXPECT_EQ(w->attachedRigidbody(), nullptr) << w->gameObject()->name();
  EXPECT_EQ(world.bodyCount(), 1);

  cartBody->SetEnabled(true);
  Step(1, kStep);
  for (BoxCollider* w : wheels) EXPECT_EQ(w->attachedRigidbody(), cartBody) << w->gameObject()->name();
  EXPECT_EQ(lid->attachedRigidbody(), crateBody);
  EXPECT_EQ(world.bodyCount(), 2);
  // Three wheels and the lid. Passing colliders between static and body must neither lose nor
  // double one.
  EXPECT_EQ(world.colliderCount(), 4);
}

}  // namespace
