// Agents walking on baked maps: around obstacles, holding, being placed, speeding up, and
// destinations off the mesh or out of reach.
#include <gtest/gtest.h>

#include <functional>

#include "nav_fixture.h"

using namespace dw;
using dwtest::Distance2D;
using dwtest::NavTest;

namespace {

// Walks agents over freshly baked maps and checks where they go, how far they walk and where they
// stop. Movement happens only while frames are stepped, so a test sets a destination, steps until
// arrival or a frame limit, and then compares positions. An agent that cannot get to its
// destination still arrives, at the closest point it can reach, and is told apart by its partial
// path. Agents placed outside a map outlive it and have to be destroyed on their own.
class PathAgentTest : public NavTest {};

/// Which of the two agent components walks.
enum class Kind { Path, NavMesh };

// The two components keep their speed in different fields. Returning the common base lets the same
// test body drive either of them.
NavAgent* MakeAgent(NavTest& /*t*/, Kind kind, SceneObject* o, float speed) {
  if (kind == Kind::Path) {
    auto* a = o->AddComponent<PathAgent>();
    a->maxSpeed = speed;
    return a;
  }
  auto* a = o->AddComponent<NavMeshAgent>();
  a->speed = speed;
  return a;
}

TEST_F(PathAgentTest, WalksAroundAnObstacleToThePointAndStopsThere) {
  struct Case {
    const char* name;
    std::function<void(NavTest&, SceneObject*)> build;
    std::function<bool(Vec3)> inside;  // the obstacle's footprint, shrunk a little
  };
  // Returns a builder that is called later from the table, so the sizes are captured by value.
  auto box = [](Vec3 c, Vec3 size, float yaw) {
    return [=](NavTest& t, SceneObject* map) {
      BoxCollider* b = t.Child(map, "Wall", c)->AddComponent<BoxCollider>();
      b->SetSize(size);
      b->transform()->SetEulerAngles({0, yaw, 0});
    };
  };
  const Case cases[] = {
      {"box wall", box({0, 1, 0}, {8, 2, 1}, 0),
       [](Vec3 p) { return std::abs(p.x) < 3.95f && std::abs(p.z) < 0.45f; }},
      {"box wall turned 30 degrees", box({0, 1, 0}, {8, 2, 1}, 30),
       [](Vec3 p) {
         // Turns the point back by the wall's yaw, after which the bounds of the unturned wall
         // apply. No shift is needed because the wall is centred on the origin.
         Vec3 local = glm::inverse(EulerToQuat({0, 30, 0})) * p;
         return std::abs(local.x) < 3.95f && std::abs(local.z) < 0.45f;
       }},
      {"sphere",
       [](NavTest& t, SceneObject* map) {
         t.Child(map, "Rock", {0, 1, 0})->AddComponent<SphereCollider>()->SetRadius(2);
       },
       [](Vec3 p) { return glm::length(Vec2(p.x, p.z)) < 1.95f; }},
      {"capsule lying along x",
       [](NavTest& t, SceneObject* map) {
         auto* c = t.Child(map, "Log", {0, 1, 0})->AddComponent<CapsuleCollider>();
         // The footprint check for this case stops at |x| = 2.95 and leaves the rounded ends out.
         c->SetDirection(CapsuleDirection::X);
         c->SetRadius(1);
         c->SetHeight(8);
       },
       [](Vec3 p) { return std::abs(p.x) < 2.95f && std::abs(p.z) < 0.95f; }},
  };
  const Vec3 start{0, 0, -6}, goal{0, 0, 6};
  for (const Case& c : cases) {
    for (Kind kind : {Kind::Path, Kind::NavMesh}) {
      SCOPED_TRACE(std::string(c.name) + (kind == Kind::Path ? " / PathAgent" : " / NavMeshAgent"));
      SceneObject* map = NewMap();
      Floor(map);
      c.build(*this, map);
      Open(map);
      SceneObject* walker = Child(nullptr, "Walker", start);
      NavAgent* agent = MakeAgent(*this, kind, walker, 4);
      agent->SetDestination(goal);
      float walked = 0;
      Vec3 last = start;
      bool entered = false;
      // At most 20 seconds at 60 frames each, so a stuck agent fails the test instead of hanging
      // it.
      for (int f = 0; f < 20 * 60 && !agent->hasArrived(); ++f) {
        Step();
        Vec3 p = walker->transform()->position();
        walked += Distance2D(p, last);
        last = p;
        // Checked after each frame, because the final position alone would not show a shortcut
        // through the obstacle.
        entered = entered || c.inside(p);
      }
      ASSERT_TRUE(agent->hasArrived());
      EXPECT_FALSE(entered);
      EXPECT_LT(glm::distance(walker->transform()->position(), goal), 0.05f);
      // The straight way is 12. The smallest detour is the one round the sphere, about 13 when the
      // agent keeps half a unit away.
      EXPECT_GT(walked, 12.5f) << "it went round, not through";
      EXPECT_GT(walker->transform()->forward().z, 0.5f) << "it faces the way it walked";
      Step(30);
      EXPECT_EQ(walker->transform()->position(), last) << "it stays where it stopped";
      EXPECT_EQ(agent->velocity(), Vec3(0.0f));
      engine().Destroy(map);
      engine().Destroy(walker);
      Step();
    }
  }
}

TEST_F(PathAgentTest, CanMoveFalseHoldsItAndTrueLetsItWalkOn) {
  OpenFloor();
  PathAgent* agent = Agent("Walker", {-8, 0, 0});
  agent->SetDestination({8, 0, 0});
  Step(60);
  Vec3 held = agent->transform()->position();
  // Makes sure the agent is well on its way, at least 1.5 from its start, before it is held;
  // otherwise standing still would prove little.
  ASSERT_GT(held.x, -6.5f);
  agent->canMove = false;
  Step(120);
  EXPECT_EQ(agent->transform()->position(), held);
  EXPECT_EQ(agent->velocity(), Vec3(0.0f));
  // Being held is not arriving: the destination stays set, which is why it can go on later without
  // a new one.
  EXPECT_FALSE(agent->hasArrived());
  agent->canMove = true;
  Step();
  EXPECT_GT(agent->transform()->position().x, held.x) << "moves again in the frame it may";
  WalkUntilArrived(*agent);
  EXPECT_LT(glm::distance(agent->transform()->position(), Vec3(8, 0, 0)), 0.05f);
}

TEST_F(PathAgentTest, AfterBeingPlacedElsewhereItCarriesOnFromThere) {
  struct Case {
    const char* name;
    bool disableWhilePlacing;
  };
  const Case cases[] = {{"placed while walking", false},
                        {"placed while disabled, enabled 0.5 s later", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* map = NewMap();
    Floor(map);
    // Covers x from -6 to 6 at z = 4, so the straight line from (6, 0, 0) to (0, 0, 8) runs into
    // it.
    Box(map, "Wall", {0, 1, 4}, {12, 2, 1});  // between the new place and the goal
    Open(map);
    PathAgent* agent = Agent("Walker", {-8, 0, -8});
    agent->SetDestination({0, 0, 8});
    Step(30);
    const Vec3 placed{6, 0, 0};
    if (c.disableWhilePlacing) agent->SetEnabled(false);
    agent->transform()->SetPosition(placed);
    if (c.disableWhilePlacing) {
      Step(30);
      EXPECT_EQ(agent->transform()->position(), placed);
      agent->SetEnabled(true);
    }
    Step();
    Vec3 p = agent->transform()->position();
    // One frame at 3.5 units a second is about 0.06. An agent still following its old path would
    // be pulled back by several units.
    EXPECT_LT(Distance2D(p, placed), agent->maxSpeed * dwtest::kFrame60 + 0.01f)
        << "goes on from the new place";
    float walked = 0;
    Vec3 last = p;
    for (int f = 0; f < 20 * 60 && !agent->hasArrived(); ++f) {
      Step();
      walked += Distance2D(agent->transform()->position(), last);
      last = agent->transform()->position();
    }
    EXPECT_TRUE(agent->hasArrived());
    EXPECT_LT(glm::distance(agent->transform()->position(), Vec3(0, 0, 8)), 0.05f);
    // The straight distance is 10 (6 across, 8 along). Walking more shows that a new path was
    // planned from the new place.
    EXPECT_GT(walked, glm::distance(placed, Vec3(0, 0, 8))) << "around the wall from the new place";
    engine().Destroy(map);
    engine().Destroy(agent->gameObject());
    Step();
  }
}

TEST_F(PathAgentTest, MaxSpeedRaisedToTwentyRunsFaster) {
  SceneObject* map = NewMap();
  Floor(map, 100, 6);
  Open(map);
  struct Run {
    float raisedTo;  // 0: never raised
    float seconds = 0;
    float topSpeed = 0;
  };
  // The first run keeps the default speed and is the measure for the second.
  Run runs[] = {{0}, {20}};
  for (Run& r : runs) {
    PathAgent* agent = Agent("Runner", {-45, 0, 0});
    agent->SetDestination({45, 0, 0});
    Step(30);
    if (r.raisedTo > 0) agent->SetMaxSpeed(r.raisedTo);
    // Counts the 30 frames both runs have already walked at the default speed.
    int frames = 30;
    while (!agent->hasArrived() && frames < 60 * 60) {
      Step();
      ++frames;
      r.topSpeed = std::max(r.topSpeed, glm::length(agent->velocity()));
    }
    r.seconds = frames * dwtest::kFrame60;
    EXPECT_TRUE(agent->hasArrived());
    engine().Destroy(agent->gameObject());
    Step();
  }
  EXPECT_NEAR(runs[0].topSpeed, 3.5f, 0.05f);
  EXPECT_NEAR(runs[1].topSpeed, 20.0f, 0.2f);
  // 90 units take about 26 seconds at 3.5 a second. At 20 they take about 5, including the slow
  // first half second, well below a third.
  EXPECT_LT(runs[1].seconds, runs[0].seconds / 3);
}

TEST_F(PathAgentTest, DestinationOffTheMeshResolvesToTheNearestPointOfIt) {
  // The mesh of a 20 × 20 floor ends an agent radius in from its edges, near ±9.5 (give or
  // take the voxels and the outline's simplification).
  struct Case {
    const char* name;
    Vec3 destination;
    Vec3 expected;
  };
  const Case cases[] = {
      {"beside the floor", {14, 0, 2}, {9.5f, 0, 2}},
      {"far beside the floor", {40, 0, 0}, {9.5f, 0, 0}},
      {"above the floor", {3, 6, 3}, {3, 0, 3}},
      {"below the floor", {-3, -4, 1}, {-3, 0, 1}},
  };
  OpenFloor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathAgent* agent = Agent("Walker", {0, 0, 0});
    agent->SetDestination(c.destination);
    WalkUntilArrived(*agent);
    EXPECT_TRUE(agent->hasArrived());
    EXPECT_FALSE(agent->isPathPartial());
    EXPECT_LT(glm::distance(agent->transform()->position(), c.expected), 0.35f)
        << agent->transform()->position().x << ", " << agent->transform()->position().z;
    // Only the walk uses the nearest point on the mesh; the caller reads back what it set.
    EXPECT_EQ(agent->destination(), c.destination) << "the destination itself is kept";
    engine().Destroy(agent->gameObject());
    Step();
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PathAgentTest, UnreachableDestinationLeavesItAtTheClosestReachablePointQuietly) {
  // A walled pen around (5, 0, 0), long along z: the west wall's outer face is at x = 2.8, so
  // the closest the agent gets is x = 2.3 (half a unit of clearance).
  SceneObject* map = NewMap();
  Floor(map);
  // The side walls cover z from -4.2 to 4.2, up to the outer faces of the end walls, so the
  // corners are closed.
  Box(map, "West", {3, 1, 0}, {0.4f, 2, 8.4f});
  Box(map, "East", {7, 1, 0}, {0.4f, 2, 8.4f});
  Box(map, "South", {5, 1, -4}, {4.4f, 2, 0.4f});
  Box(map, "North", {5, 1, 4}, {4.4f, 2, 0.4f});
  NavMeshSurface* surface = Open(map);
  Vec3 inPen;
  ASSERT_TRUE(surface->SamplePosition({5, 0, 0}, 0.2f, inPen)) << "the pen's floor is a mesh island";
  PathAgent* agent = Agent("Walker", {-6, 0, 0});
  agent->SetDestination({5, 0, 0});
  WalkUntilArrived(*agent);
  ASSERT_TRUE(agent->hasArrived());
  // Arrival alone does not mean the goal was reached; this flag tells the difference.
  EXPECT_TRUE(agent->isPathPartial());
  Vec3 p = agent->transform()->position();
  EXPECT_NEAR(p.x, 2.3f, 0.25f);
  EXPECT_NEAR(p.z, 0.0f, 0.3f);
  // An agent at the end of a partial path must settle there and not keep trying or write to the
  // log.
  Step(120);
  EXPECT_EQ(agent->transform()->position(), p);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PathAgentTest, AgentsOfAnInactiveMapDoNothingAndWalkOnWhenItComesBack) {
  SceneObject* map = NewMap();
  Floor(map);
  NavMeshSurface* surface = Open(map);
  const int polygons = surface->polygonCount();
  PathAgent* outside = Agent("Outside", {-8, 0, 0});  // on the map's mesh, not under the map
  PathAgent* inside = Agent("Inside", {-8, 0, 2}, map);
  outside->SetDestination({8, 0, 0});
  inside->SetDestination({8, 0, 2});
  Step(30);
  map->SetActive(false);
  EXPECT_FALSE(surface->isLive());
  // One frame passes before the positions are noted, so that the comparison starts with the map
  // already switched off.
  Step();
  Vec3 held = outside->transform()->position();
  Vec3 heldInside = inside->transform()->position();
  Step(60);
  EXPECT_EQ(outside->transform()->position(), held);
  EXPECT_EQ(inside->transform()->position(), heldInside);
  map->SetActive(true);
  EXPECT_TRUE(surface->isLive());
  EXPECT_EQ(surface->polygonCount(), polygons) << "the mesh is the one baked before";
  Step();
  EXPECT_GT(outside->transform()->position().x, held.x);
  // Both agents move in the same frames, so the inner one has been walking as well by the time it
  // is waited for.
  WalkUntilArrived(*outside);
  WalkUntilArrived(*inside);
  EXPECT_LT(glm::distance(outside->transform()->position(), Vec3(8, 0, 0)), 0.05f);
  EXPECT_LT(glm::distance(inside->transform()->position(), Vec3(8, 0, 2)), 0.05f);

  // With the map gone for good, the agent left outside stands still.
  outside->SetDestination({-8, 0, 0});
  // Destroyed before the new destination gets a single frame, so the agent must not take even a
  // first step towards it.
  engine().Destroy(map);
  Step(60);
  EXPECT_LT(glm::distance(outside->transform()->position(), Vec3(8, 0, 0)), 0.05f);
  EXPECT_FALSE(outside->isOnNavMesh());
}

}  // namespace
