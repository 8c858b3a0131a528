// Rays and sphere checks against a small world of boxes.
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"

using namespace dw;
using dwtest::PhysicsTest;

namespace {

// Build is called by the tests that want its boxes, so near, far and cartBody stay null in the
// others, which place their own colliders.
class QueryTest : public PhysicsTest {
 protected:
  // Near (z 4.5..5.5) and Far (z 9.5..10.5) on the +Z axis; a body with a collider on a child on
  // the +X axis.
  void Build() {
    near = Box("Near", {0, 0, 5}, {1, 1, 1});
    far = Box("Far", {0, 0, 10}, {1, 1, 1});
    SceneObject* cart = Object("Cart", {6, 0, 0});
    cartBody = Body(cart, true);
    // The wheel is given in world space: its face at x 4.5 is 4.5 from the origin in the ray
    // cases. Were {5, 0, 0} relative to the cart at x 6, that distance would be 10.5.
    Box("Wheel", {5, 0, 0}, {1, 1, 1}, false, cart->transform());
    Step();
  }
  BoxCollider* near = nullptr;
  BoxCollider* far = nullptr;
  Rigidbody* cartBody = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheClosestAllowedCollider) {
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    int nearLayer;
    bool nearIsTrigger;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expected;  // "" for no hit
    float distance;
  };
  const LayerMask all = LayerMask::Everything();
  // All bits set except bit 8. The complement is the unsigned value 0xFFFFFEFF, too large for
  // int32_t, hence the explicit cast.
  const LayerMask noEight{static_cast<int32_t>(~(1u << 8))};
  const LayerMask byDefault = LayerMask::DefaultRaycastLayers();
  const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
  // Distances run from the ray's origin to the face it enters. From the origin that is 4.5 for
  // Near and 9.5 for Far; from z 12 looking back, Far's rear face at 10.5 gives 1.5. A ray
  // starting at z 5 is inside Near, which is then not reported, so Far answers at 9.5 - 5 = 4.5.
  const Case cases[] = {
      {"nearest of two", {0, 0, 0}, {0, 0, 1}, 100, 0, false, byDefault, ignore, "Near", 4.5f},
      {"direction need not be unit", {0, 0, 0}, {0, 0, 7}, 100, 0, false, byDefault, ignore, "Near", 4.5f},
      {"from inside a box, the next one",
       {0, 0, 5},
       {0, 0, 1},
       100,
       0,
       false,
       byDefault,
       ignore,
       "Far",
       4.5f},
      {"from behind, the other way", {0, 0, 12}, {0, 0, -1}, 100, 0, false, byDefault, ignore, "Far", 1.5f},
      {"short ray misses", {0, 0, 0}, {0, 0, 1}, 4.0f, 0, false, byDefault, ignore, "", 0},
      {"mask leaves out the near layer", {0, 0, 0}, {0, 0, 1}, 100, 8, false, noEight, ignore, "Far", 9.5f},
      {"mask with the near layer", {0, 0, 0}, {0, 0, 1}, 100, 8, false, all, ignore, "Near", 4.5f},
      {"default mask skips Ignore Raycast",
       {0, 0, 0},
       {0, 0, 1},
       100,
       2,
       false,
       byDefault,
       ignore,
       "Far",
       9.5f},
      {"Ignore Raycast hit when asked", {0, 0, 0}, {0, 0, 1}, 100, 2, false, all, ignore, "Near", 4.5f},
      {"trigger ignored", {0, 0, 0}, {0, 0, 1}, 100, 0, true, byDefault, ignore, "Far", 9.5f},
      {"trigger hit when asked", {0, 0, 0}, {0, 0, 1}, 100, 0, true, byDefault, collide, "Near", 4.5f},
      {"collider on a body's child", {0, 0, 0}, {1, 0, 0}, 100, 0, false, byDefault, ignore, "Wheel", 4.5f},
      {"nothing that way", {0, 0, 0}, {0, 1, 0}, 100, 0, false, byDefault, ignore, "", 0},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, 0, false, byDefault, ignore, "", 0},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same two boxes serve all cases, so each case sets both the layer and the trigger flag;
    // otherwise a value from the case before would leak in. No step follows, so the query has to
    // see both changes at once.
    near->gameObject()->SetLayer(c.nearLayer);
    near->SetIsTrigger(c.nearIsTrigger);
    RaycastHit hit;
    bool any = world.Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    // A case without a hit ends here. That also keeps the zero direction away from the normalize
    // below, where it would give NaN.
    if (c.expected[0] == '\0') {
      EXPECT_FALSE(any);
      continue;
    }
    // An assert, because the lines below read hit.collider. A failure here leaves the whole test,
    // so later cases don't run.
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    // Distance is in world units, not in multiples of the direction. For {0, 0, 7} the unit vector
    // gives a point at z 4.5; the raw one would give 31.5.
    Vec3 d = glm::normalize(c.direction);
    EXPECT_TRUE(Approximately(hit.point, c.origin + d * hit.distance, 1e-3f));
    // The rays here run along an axis and meet a box face head-on, so the expected normal is
    // simply the reversed ray. A slanted case would need its own expected normal.
    EXPECT_TRUE(Approximately(hit.normal, -d, 1e-3f))
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    // The static entry point has to agree with the world's own method for the same arguments.
    EXPECT_TRUE(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers));
  }
}

TEST_F(QueryTest, RayHitNamesTheBodyOfAChildCollider) {
  Build();
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The body sits on the parent Cart and the collider on Wheel: rigidbody() gives the parent's
  // body, while transform() stays with the object that holds the collider.
  EXPECT_EQ(hit.rigidbody(), cartBody);
  EXPECT_EQ(hit.transform()->gameObject()->name(), "Wheel");
}

TEST_F(QueryTest, SphereFindsTouchingCollidersOnly) {
  struct Case {
    const char* name;
    Vec3 center;
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<std::string> expected;
  };
  // Box A spans x -0.5..0.5, box B 1.0..2.0, trigger T 3.0..4.0 (all 1 unit cubes on the x axis).
  Box("A", {0, 0, 0}, {1, 1, 1});
  Box("B", {1.5f, 0, 0}, {1, 1, 1});
  Box("T", {3.5f, 0, 0}, {1, 1, 1}, true);
  Box("Hidden", {0, 0, 5}, {1, 1, 1})->gameObject()->SetLayer(kIgnoreRaycastLayer);
  Step();
  const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
  // A's left face is at x -0.5. A sphere at -1.0 with radius 0.6 reaches -0.4 and overlaps; one at
  // -1.1 with radius 0.5 stops at -0.6. The gap between A and B runs from 0.5 to 1.0, so from its
  // middle at 0.75 both faces are 0.25 away: radius 0.3 touches both, 0.2 neither. A zero radius
  // finds nothing, even at the centre of A.
  const Case cases[] = {
      {"overlaps A only", {-1.0f, 0, 0}, 0.6f, LayerMask::DefaultRaycastLayers(), ignore, {"A"}},
      {"gap of 0.1 to A", {-1.1f, 0, 0}, 0.5f, LayerMask::DefaultRaycastLayers(), ignore, {}},
      {"between A and B, touching both",
       {0.75f, 0, 0},
       0.3f,
       LayerMask::DefaultRaycastLayers(),
       ignore,
       {"A", "B"}},
      {"between A and B, touching neither",
       {0.75f, 0, 0},
       0.2f,
       LayerMask::DefaultRaycastLayers(),
       ignore,
       {}},
      {"inside B", {1.5f, 0, 0}, 0.1f, LayerMask::DefaultRaycastLayers(), ignore, {"B"}},
      {"trigger left out", {3.5f, 0, 0}, 0.2f, LayerMask::DefaultRaycastLayers(), ignore, {}},
      {"trigger when asked", {3.5f, 0, 0}, 0.2f, LayerMask::DefaultRaycastLayers(), collide, {"T"}},
      {"Ignore Raycast layer left out", {0, 0, 5}, 0.2f, LayerMask::DefaultRaycastLayers(), ignore, {}},
      {"Ignore Raycast layer in the mask", {0, 0, 5}, 0.2f, LayerMask::Everything(), ignore, {"Hidden"}},
      {"zero radius", {0, 0, 0}, 0.0f, LayerMask::Everything(), ignore, {}},
  };
  // Shared by all cases and not cleared between them, so OverlapSphere must replace the contents:
  // leftovers from the first case would show up in the second, which expects an empty list.
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int n = world.OverlapSphere(c.center, c.radius, found, c.mask, c.triggers);
    std::vector<std::string> names;
    for (Collider* col : found) names.push_back(col->gameObject()->name());
    // The order of the results is not part of the contract, so the names are sorted to match the
    // alphabetical lists above.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    EXPECT_EQ(world.CheckSphere(c.center, c.radius, c.mask, c.triggers), !c.expected.empty());
  }
}

TEST_F(QueryTest, MovedAndRemovedCollidersAreSeenAtOnceAfterSync) {
  BoxCollider* box = Box("Door", {0, 0, 5}, {1, 1, 1});
  Step();
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}));
  box->transform()->SetPosition({0, 10, 5});
  // Hands the moved transform to the physics world without a step. The enable and active switches
  // further down are followed by neither a sync nor a step and must still show in the next ray.
  world.SyncTransforms();
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(world.Raycast({0, 10, 0}, {0, 0, 1}));
  box->SetEnabled(false);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 0, 1}));
  box->SetEnabled(true);
  EXPECT_TRUE(world.Raycast({0, 10, 0}, {0, 0, 1}));
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 0, 1}));
}

TEST_F(QueryTest, AColliderChangedWhileSwitchedOffIsFoundAsItIsNowWhenSwitchedOn) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> change;  // made while the collider is off
    Vec3 rayFrom;                              // a ray along +z from here hits the box as it is now
    bool solidNow;                             // a ray that leaves triggers out still hits it
    bool solidAtOrigin;                        // ... and one from the origin, where it was made
  };
  // The box is made with y from -0.5 to 0.5. Eight times as high it spans -4 to 4, so a ray at y 3
  // hits only if the change made while it was off has arrived, and one from the origin still hits
  // too.
  const Case cases[] = {
      {"unchanged", [](BoxCollider&) {}, {0, 0, 0}, true, true},
      {"moved",
       [](BoxCollider& b) {
         b.transform()->SetPosition({0, 10, 5});
       },
       {0, 10, 0},
       true,
       false},
      {"scaled",
       [](BoxCollider& b) {
         b.transform()->SetLocalScale({1, 8, 1});
       },
       {0, 3, 0},
       true,
       true},
      {"resized",
       [](BoxCollider& b) {
         b.SetSize({1, 8, 1});
       },
       {0, 3, 0},
       true,
       true},
      {"made a trigger", [](BoxCollider& b) { b.SetIsTrigger(true); }, {0, 0, 0}, false, false},
  };
  const LayerMask all = LayerMask::Everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* box = Box("Door", {0, 0, 5}, {1, 1, 1});
    Step();
    // The first round makes the change while the collider is off. The second switches off and on
    // again without a change, to show that the new state lasts.
    for (int round = 0; round < 2; ++round) {
      box->gameObject()->SetActive(false);
      if (round == 0) c.change(*box);
      // Triggers are included here, so a miss can only mean that the collider is out of the world,
      // also in the case that turns it into a trigger.
      EXPECT_FALSE(world.Raycast(c.rayFrom, {0, 0, 1}, 20.0f, all, QueryTriggers::Collide));
      box->gameObject()->SetActive(true);
      EXPECT_TRUE(world.Raycast(c.rayFrom, {0, 0, 1}, 20.0f, all, QueryTriggers::Collide));
      EXPECT_EQ(world.Raycast(c.rayFrom, {0, 0, 1}, 20.0f, all, QueryTriggers::Ignore), c.solidNow);
    }
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, all, QueryTriggers::Ignore), c.solidAtOrigin);
    // Each case makes its own Door at the same place. One left behind would be hit by the rays of
    // the next case and hide a failure.
    Destroy(box->gameObject());
    Step();
  }
}

TEST_F(QueryTest, ScaledShapesFollowTheirTransforms) {
  SphereCollider* ball = Sphere("Ball", {0, 0, 10}, 0.5f);
  ball->transform()->SetLocalScale({4, 4, 4});
  world.SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The radius scales with the transform: 0.5 * 4 = 2, so the near side of the ball is at 10 - 2 =
  // 8.
  EXPECT_NEAR(hit.distance, 8.0f, 2e-3f);
}

// Tells ray lines from collider outlines by colour alone, so an outline drawn in one of the two
// ray colours would be counted as a ray.
struct LineCollector : PhysicsDebugDraw {
  int lines = 0, rayLines = 0;
  void DrawLine(Vec3, Vec3, Color c) override {
    ++lines;
    if (c == PhysicsDebugColors::kRayHit || c == PhysicsDebugColors::kRayMiss) ++rayLines;
  }
};

TEST_F(QueryTest, DebugDrawShowsCollidersAndRecentRays) {
  Box("A", {0, 0, 5}, {1, 1, 1});
  Step();
  EXPECT_FALSE(world.isRecordingRays());
  world.Raycast({0, 0, 0}, {0, 0, 1});  // not recording: not drawn
  world.SetRecordingRays(true);
  world.Raycast({0, 0, 0}, {0, 0, 1});
  // This ray misses, so the recording holds one hit and one miss, and both ray colours are counted
  // below.
  world.Raycast({0, 0, 0}, {0, 1, 0});
  LineCollector lines;
  world.DrawDebug(lines);
  EXPECT_EQ(lines.rayLines, 2);
  // A box has 12 edges, which is the least its outline can take when drawn as lines.
  EXPECT_GE(lines.lines - lines.rayLines, 12);  // a box outline

  LineCollector again;  // drawn rays are forgotten
  world.DrawDebug(again);
  EXPECT_EQ(again.rayLines, 0);
  EXPECT_EQ(again.lines, lines.lines - lines.rayLines);

  world.Raycast({0, 0, 0}, {0, 0, 1});
  world.SetRecordingRays(false);  // switching off forgets what was recorded
  LineCollector off;
  world.DrawDebug(off);
  EXPECT_EQ(off.rayLines, 0);
}

}  // namespace
