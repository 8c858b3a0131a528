// Destination followers handing agents the position of a moving target.
#include <gtest/gtest.h>

#include "nav_fixture.h"

using namespace dw;
using dwtest::Distance2D;
using dwtest::NavTest;

namespace {

class FollowerTest : public NavTest {
 protected:
  /// A monster with an agent and a follower chasing `target`.
  PathAgent* Chaser(Vec3 position, Transform* target) {
    PathAgent* agent = Agent("Monster", position);
    agent->gameObject()->AddComponent<DestinationFollower>()->target = target;
    return agent;
  }
  /// Moves the target along x at `speed` for `seconds`, one step per frame.
  void MoveTarget(Transform* target, float speed, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      target->SetPosition(target->position() + Vec3(speed * dwtest::kFrame60, 0, 0));
      Step();
    }
  }
};

TEST_F(FollowerTest, AgentFollowsATargetThatMoves) {
  SceneObject* map = NewMap();
  Floor(map, 40, 40);
  Box(map, "Wall", {0, 1, 0}, {1, 2, 10});
  Open(map);
  Transform* target = Child(nullptr, "Player", {-12, 0, 6})->transform();
  PathAgent* agent = Chaser({-12, 0, -6}, target);
  agent->maxSpeed = 5;
  MoveTarget(target, 2, 12);  // the target walks past the wall's end to x = 12
  Step(120);
  EXPECT_LT(glm::distance(agent->transform()->position(), target->position()), 0.05f);
  // Moved while the agent stands there: it walks to the new place at once.
  target->SetPosition({12, 0, -12});
  Step();
  EXPECT_GT(glm::length(agent->velocity()), 0.0f);
  WalkUntilArrived(*agent);
  EXPECT_LT(glm::distance(agent->transform()->position(), target->position()), 0.05f);
}

TEST_F(FollowerTest, DisabledAgentOrFollowerStaysPut) {
  struct Case {
    const char* name;
    bool disableAgent, disableFollower;
  };
  const Case cases[] = {{"agent disabled", true, false},
                        {"follower disabled", false, true},
                        {"both disabled, as a caught monster", true, true}};
  OpenFloor(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* target = Child(nullptr, "Player", {-6, 0, 4})->transform();
    PathAgent* agent = Chaser({-6, 0, -4}, target);
    auto* follower = agent->gameObject()->GetComponent<DestinationFollower>();
    WalkUntilArrived(*agent);
    ASSERT_LT(glm::distance(agent->transform()->position(), target->position()), 0.05f);
    const Vec3 where = agent->transform()->position();
    if (c.disableAgent) agent->SetEnabled(false);
    if (c.disableFollower) follower->SetEnabled(false);
    MoveTarget(target, 3, 3);
    EXPECT_EQ(agent->transform()->position(), where);
    if (c.disableFollower) {
      EXPECT_LT(glm::distance(agent->destination(), where), 0.05f) << "nothing handed over";
    } else {
      EXPECT_EQ(agent->destination(), target->position()) << "still handed over";
    }
    // Enabled again, the agent walks to the target where it is now.
    agent->SetEnabled(true);
    follower->SetEnabled(true);
    WalkUntilArrived(*agent);
    EXPECT_LT(glm::distance(agent->transform()->position(), target->position()), 0.05f);
    engine().Destroy(agent->gameObject());
    engine().Destroy(target->gameObject());
    Step();
  }
}

TEST_F(FollowerTest, TargetOutOfReachKeepsTheChaserAtTheClosestPointWithoutLogLines) {
  // The target paces on a platform 3 units up with no way up.
  SceneObject* map = NewMap();
  Floor(map, 30, 30);
  Box(map, "Platform", {6, 1.5f, 0}, {6, 3, 6});
  Open(map);
  Transform* target = Child(nullptr, "Player", {4, 3, 0})->transform();
  PathAgent* agent = Chaser({-8, 0, 0}, target);
  MoveTarget(target, 0.5f, 2);  // to x = 5, on the platform's west half
  Step(180);
  Vec3 p = agent->transform()->position();
  EXPECT_TRUE(agent->isPathPartial());
  EXPECT_LT(p.y, 0.2f) << "on the floor";
  EXPECT_NEAR(p.x, 2.5f, 0.3f) << "against the platform's side, beside the target";
  EXPECT_NEAR(p.z, 0.0f, 0.3f);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(FollowerTest, FollowerWithoutATargetHandsNothing) {
  OpenFloor();
  PathAgent* agent = Chaser({0, 0, 0}, nullptr);
  Step(30);
  EXPECT_FALSE(agent->hasDestination());
  Transform* target = Child(nullptr, "Player", {5, 0, 0})->transform();
  agent->gameObject()->GetComponent<DestinationFollower>()->target = target;
  Step();
  EXPECT_TRUE(agent->hasDestination());
  engine().Destroy(target->gameObject());
  Step();  // the Ref reads null from now on
  WalkUntilArrived(*agent);
  EXPECT_LT(glm::distance(agent->transform()->position(), Vec3(5, 0, 0)), 0.05f)
      << "goes where it was last sent";
}

}  // namespace
