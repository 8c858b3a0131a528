// Trigger and collision hooks: who gets them, in which steps, and what taking a collider out does.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

using namespace dw;
using dwtest::ContactLog;
using dwtest::PhysicsTest;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

using Events = std::vector<std::string>;

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, ControllerWalkingThroughATriggerGetsEnterStayEachStepThenExit) {
  // The controller's own log and the zone's log both record, so the test can check the two sides
  // against each other step by step. Neither object gets a Rigidbody: a controller is enough to
  // make a trigger report.
  Floor();
  BoxCollider* zone = Box("Zone", {4, 1, 0}, {2, 2, 2}, true);
  zone->gameObject()->AddComponent<ContactLog>();
  CharacterController* cc = Controller("Player", {0, 1.1f, 0});
  cc->gameObject()->AddComponent<ContactLog>();
  Step(1, kStep);
  TakeEvents();

  // 0.1 per step for 80 steps: from x 0 to 8, through the zone (x 3..5).
  std::vector<Events> perStep;
  for (int i = 0; i < 80; ++i) {
    // The small downward part keeps the controller pressed to the floor while it crosses. Draining
    // the log after this one step ties the recorded events to index i.
    cc->Move({0.1f, -0.05f, 0});
    Step(1, kStep);
    perStep.push_back(TakeEvents());
  }
  // -1 means not seen yet, which lets the loop below catch a second enter or exit as well as a
  // missing one.
  int enterAt = -1, exitAt = -1, stays = 0;
  for (int i = 0; i < static_cast<int>(perStep.size()); ++i) {
    const Events& e = perStep[i];
    if (Count(e, "Zone.Enter(Player)")) {
      EXPECT_EQ(enterAt, -1) << "second enter at step " << i;
      enterAt = i;
      EXPECT_EQ(Count(e, "Player.Enter(Zone)"), 1);
    }
    if (Count(e, "Zone.Exit(Player)")) {
      EXPECT_EQ(exitAt, -1);
      exitAt = i;
      EXPECT_EQ(Count(e, "Player.Exit(Zone)"), 1);
    }
    // Evaluated after enterAt and exitAt are updated for this step, so the step that enters and
    // the step that exits both count as outside and must carry no Stay.
    bool inside = enterAt >= 0 && i > enterAt && exitAt < 0;
    EXPECT_EQ(Count(e, "Zone.Stay(Player)"), inside ? 1 : 0) << "step " << i;
    EXPECT_EQ(Count(e, "Player.Stay(Zone)"), inside ? 1 : 0) << "step " << i;
    stays += Count(e, "Zone.Stay(Player)");
  }
  ASSERT_GE(enterAt, 0);
  ASSERT_GT(exitAt, enterAt);
  // The skin-widened capsule (radius 0.58) overlaps the zone from x 2.42 to 5.58.
  EXPECT_NEAR(enterAt, 24, 2);
  // After step i the controller is at x = 0.1 * (i + 1). It first passes 2.42 at i = 24 (x 2.5)
  // and first passes 5.58 at i = 55 (x 5.6), so both fall within the tolerance of 2.
  EXPECT_NEAR(exitAt, 56, 2);
  // The enter and exit steps are excluded: entering at 24 and leaving at 56 would give 31 stays.
  EXPECT_EQ(stays, exitAt - enterAt - 1);
}

// None of the three boxes has a Rigidbody or controller, so overlapping triggers stay silent. The
// wall covers x 0..1 at first and then -1..0, exactly over OtherZone, so the move makes a new
// overlap that would show up as an enter if such pairs were reported.
TEST_F(ContactTest, TwoStaticCollidersReportNothingEvenWhenMoved) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  BoxCollider* wall = Box("Wall", {0.5f, 0, 0}, {1, 1, 1});
  BoxCollider* other = Box("OtherZone", {-0.5f, 0, 0}, {1, 1, 1}, true);
  zone->gameObject()->AddComponent<ContactLog>();
  wall->gameObject()->AddComponent<ContactLog>();
  other->gameObject()->AddComponent<ContactLog>();
  Step(5, kStep);
  wall->transform()->SetPosition({-0.5f, 0, 0});
  Step(5, kStep);
  EXPECT_EQ(TakeEvents(), Events{});
}

// The crate object has the body but no collider; its box sits on the child Lid. Events name the
// collider's object, so the others hear of Lid, while hooks arrive both on Lid and on Crate.
TEST_F(ContactTest, ColliderOnABodysChildReportsToBothObjects) {
  Floor()->gameObject()->AddComponent<ContactLog>();
  BoxCollider* zone = Box("Zone", {0, 3, 0}, {4, 1, 4}, true);
  zone->gameObject()->AddComponent<ContactLog>();
  SceneObject* crate = Object("Crate", {0, 6, 0});
  crate->AddComponent<ContactLog>();
  Box("Lid", {0, 6, 0}, {1, 1, 1}, false, crate->transform())->gameObject()->AddComponent<ContactLog>();
  Body(crate);
  // The lid's bottom starts at y 5.5, clear of the zone's top at 3.5, so dropping this step's
  // events loses no enter.
  Step(1, kStep);
  TakeEvents();

  Events all;
  for (int i = 0; i < 150; ++i) {
    Step(1, kStep);
    Events e = TakeEvents();
    all.insert(all.end(), e.begin(), e.end());
  }
  for (const char* e : {"Zone.Enter(Lid)", "Lid.Enter(Zone)", "Crate.Enter(Zone)", "Zone.Exit(Lid)",
                        "Lid.Exit(Zone)", "Crate.Exit(Zone)"})
    EXPECT_EQ(Count(all, e), 1) << e;
  EXPECT_GT(Count(all, "Crate.Stay(Zone)"), 0);
  // The body's object must hear as many stays as the collider's own object, neither skipped nor
  // doubled.
  EXPECT_EQ(Count(all, "Crate.Stay(Zone)"), Count(all, "Lid.Stay(Zone)"));
  // Landing: one enter for each side; the body's object hears it too.
  EXPECT_GE(Count(all, "Lid.Hit(Floor)"), 1);
  // A landing may bounce and hit more than once, so the two counts are compared with each other
  // and not with 1.
  EXPECT_EQ(Count(all, "Lid.Hit(Floor)"), Count(all, "Crate.Hit(Floor)"));
  EXPECT_EQ(Count(all, "Floor.Hit(Lid)"), Count(all, "Lid.Hit(Floor)"));
  // The crate rests on the floor, its box on the child 1 unit tall.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  // The child's collider finds the body on its parent, which is what makes the lid part of the
  // crate.
  EXPECT_EQ(crate->GetComponent<Rigidbody>(),
            crate->transform()->GetChild(0)->gameObject()->GetComponent<BoxCollider>()->attachedRigidbody());
}

TEST_F(ContactTest, TakingAColliderOutSendsNoExitAndPuttingItBackSendsEnter) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> takeOut;
    std::function<void(BoxCollider&)> putBack;  // empty: it stays out
  };
  const Case cases[] = {
      {"disabled and enabled", [](BoxCollider& z) { z.SetEnabled(false); },
       [](BoxCollider& z) { z.SetEnabled(true); }},
      {"object deactivated and activated", [](BoxCollider& z) { z.gameObject()->SetActive(false); },
       [](BoxCollider& z) { z.gameObject()->SetActive(true); }},
      {"object destroyed", [](BoxCollider& z) { Destroy(z.gameObject()); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->gameObject()->AddComponent<ContactLog>();
    SceneObject* probe = Object("Probe", {0, 0, 0});
    probe->AddComponent<SphereCollider>()->SetRadius(0.3f);
    probe->AddComponent<ContactLog>();
    // Kinematic, so the probe hangs at the origin without falling, yet has the body that a pair
    // needs to report.
    Body(probe, true);
    Step(3, kStep);
    Events e = TakeEvents();
    EXPECT_EQ(Count(e, "Zone.Enter(Probe)"), 1);
    EXPECT_EQ(Count(e, "Probe.Enter(Zone)"), 1);
    // Of the three steps, the first gives the enter and the other two a stay each.
    EXPECT_EQ(Count(e, "Zone.Stay(Probe)"), 2);

    // A destroy happens at the end of the frame, after that frame's step.
    c.takeOut(*zone);
    Step(1, kStep);
    // The first step is drained apart from the next two because a destroyed zone is still there
    // during it and may send one more Stay. Exits are therefore checked over both batches, stays
    // only over the later one.
    Events first = TakeEvents();
    Step(2, kStep);
    e = TakeEvents();
    EXPECT_EQ(Count(first, "Zone.Exit(Probe)") + Count(e, "Zone.Exit(Probe)"), 0);
    EXPECT_EQ(Count(first, "Probe.Exit(Zone)") + Count(e, "Probe.Exit(Zone)"), 0);
    EXPECT_EQ(Count(e, "Probe.Stay(Zone)"), 0);

    // An empty std::function tests false. In that case the zone has been destroyed, so its pointer
    // must not be used again, not even for the cleanup inside this branch.
    if (c.putBack) {
      c.putBack(*zone);
      Step(2, kStep);
      e = TakeEvents();
      EXPECT_EQ(Count(e, "Zone.Enter(Probe)"), 1);
      EXPECT_EQ(Count(e, "Probe.Enter(Zone)"), 1);
      // The pair starts afresh: enter in the first of the two steps, stay in the second.
      EXPECT_EQ(Count(e, "Zone.Stay(Probe)"), 1);
      Destroy(zone->gameObject());
    }
    Destroy(probe);
    Step(1, kStep);
    TakeEvents();
    // The world outlives the loop, so a pair left behind by one case would be counted here and
    // could disturb the next.
    EXPECT_EQ(world.contactPairCount(), 0);
  }
}

// A one-shot trigger that switches itself off still lets the other side hear the same enter.
class DisarmOnEnter : public Component {
  DW_COMPONENT(DisarmOnEnter, Component)
 public:
  // Runs inside the dispatch of the enter, so the zone goes out while its pair is still being
  // reported.
  void OnTriggerEnter(Collider&) override { gameObject()->SetActive(false); }
};

TEST_F(ContactTest, HooksReachDisabledComponentsAndSurviveADisarmingTrigger) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->gameObject()->AddComponent<DisarmOnEnter>();
  SceneObject* probe = Object("Probe", {0, 0, 0});
  probe->AddComponent<SphereCollider>()->SetRadius(0.3f);
  // Disabled on purpose: the enter expected below proves that a disabled component still gets
  // contact hooks.
  probe->AddComponent<ContactLog>()->SetEnabled(false);
  Body(probe, true);
  Step(3, kStep);
  Events e = TakeEvents();
  EXPECT_EQ(Count(e, "Probe.Enter(Zone)"), 1);
  EXPECT_EQ(Count(e, "Probe.Stay(Zone)"), 0);
  // Switching the zone off counts as taking its collider out, so the probe gets no exit, and no
  // stay in the two later steps.
  EXPECT_EQ(Count(e, "Probe.Exit(Zone)"), 0);
  EXPECT_FALSE(zone->gameObject()->activeSelf());
}

}  // namespace

namespace {

TEST_F(ContactTest, ControllerWalkingIntoALooseCrateHitsIt) {
  Floor();
  SceneObject* crate = Box("Crate", {3, 0.5f, 0}, {1, 1, 1})->gameObject();
  crate->AddComponent<ContactLog>();
  Body(crate);
  CharacterController* cc = Controller("Player", {0, 1.09f, 0});
  cc->gameObject()->AddComponent<ContactLog>();
  Step(30, kStep);
  TakeEvents();
  Events all;
  // 40 moves of 0.05 reach x 2.0. The crate's face is at 2.5 and the capsule reaches 0.58, so they
  // meet near x 1.92, around the 39th move.
  for (int i = 0; i < 40; ++i) {
    cc->Move({0.05f, -0.1f, 0});
    Step(1, kStep);
    Events e = TakeEvents();
    all.insert(all.end(), e.begin(), e.end());
  }
  EXPECT_EQ(Count(all, "Crate.Hit(Player)"), 1);
  EXPECT_EQ(Count(all, "Player.Hit(Crate)"), 1);
}

TEST_F(ContactTest, ABodyAddedOrRemovedTakesItsCollidersAlong) {
  BoxCollider* box = Box("Crate", {0, 5, 0}, {1, 1, 1});
  Step(1, kStep);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  Rigidbody* rb = Body(box->gameObject());
  // Holds straight after the body is added, before a step has run; the detach below is just as
  // immediate.
  EXPECT_EQ(box->attachedRigidbody(), rb);
  Step(10, kStep);
  EXPECT_LT(box->transform()->position().y, 5.0f);
  float y = box->transform()->position().y;
  rb->SetEnabled(false);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  // Without its body the collider stays in the world as a fixed one: it stops falling and still
  // blocks the ray.
  EXPECT_TRUE(box->isLive());
  Step(10, kStep);
  EXPECT_EQ(box->transform()->position().y, y);
  EXPECT_TRUE(world.Raycast({0, y, -5}, {0, 0, 1}, 10.0f));
}

}  // namespace

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // frames and fixed steps interleave, as in play

// A controller on the floor, walking along +x into a dynamic body, one move per frame pressing
// down, then standing still. The walker weighs the default 70 kg.
TEST_F(ContactTest, ControllerWalkingIntoADynamicBodyShovesALightOneAndIsBlockedByAHeavyOne) {
  struct Case {
    const char* name;
    bool ball;  // a ball of radius 0.3, else a crate 1 unit on a side
    float mass;
    float speed;  // units/s
    bool pushed;
  };
  const Case cases[] = {
      {"a light ball at a stroll", true, 1.0f, 2.0f, true},
      {"a light ball at a run", true, 1.0f, 15.0f, true},
      {"a crate of the walker's own mass", false, 70.0f, 5.0f, true},
      {"a crate well above the walker's mass", false, 500.0f, 5.0f, false},
  };
  // Wide enough for the run: 15 units/s over 90 frames of 1/60 s is 22.5 units, past the 20 that
  // the default floor extends from its centre. Built once and shared by the cases, so their
  // cleanup leaves it alone.
  Floor(100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float startX = 2.0f;
    // The 0.2 offset puts the near side of both shapes at x 1.7: 2.0 - 0.3 for the ball, 2.2 - 0.5
    // for the crate.
    SceneObject* prop = c.ball ? Sphere("Prop", {startX, 0.3f, 0}, 0.3f)->gameObject()
                               : Box("Prop", {startX + 0.2f, 0.5f, 0}, {1, 1, 1})->gameObject();
    auto* propLog = prop->AddComponent<ContactLog>();
    Rigidbody* rb = Body(prop);
    rb->SetMass(c.mass);
    CharacterController* cc = Controller("Player", {0, 1.09f, 0});
    auto* walkerLog = cc->gameObject()->AddComponent<ContactLog>();
    Step(30, kFrame);
    // Measured after the prop has settled, so the push is not mixed up with movement from landing.
    const float propX = prop->transform()->position().x;
    TakeEvents();

    Events all;
    CollisionFlags seen = CollisionFlags::None;
    for (int i = 0; i < 90; ++i) {
      seen |= cc->Move({c.speed * kFrame, -0.1f, 0});
      Step(1, kFrame);
      Events e = TakeEvents();
      all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(Count(all, "Prop.Hit(Player)"), 1);
    EXPECT_EQ(Count(all, "Player.Hit(Prop)"), 1);
    EXPECT_EQ(Count(all, "Prop.Leave(Player)"), 0) << "one touch while it walks on";
    EXPECT_GT(Count(all, "Prop.Touch(Player)"), 10);
    EXPECT_EQ(Count(all, "Prop.Touch(Player)"), Count(all, "Player.Touch(Prop)"));
    // Each side hears of the other: the controller is the prop's other collider and object.
    EXPECT_EQ(propLog->hits["Player"].collider, cc);
    EXPECT_EQ(propLog->hits["Player"].transform, cc->transform());
    // Null because the controller is not a Rigidbody; the other side, checked next, does see the
    // prop's body.
    EXPECT_EQ(propLog->hits["Player"].rigidbody, nullptr);
    EXPECT_EQ(walkerLog->hits["Prop"].rigidbody, rb);
    EXPECT_TRUE(seen & CollisionFlags::Sides);
    const float walked = cc->transform()->position().x;
    const float shoved = prop->transform()->position().x - propX;
    if (c.pushed) {
      // A fixed obstacle would stop the walker at 1.7 - 0.58 = 1.12, so passing 2.5 means the prop
      // gave way.
      EXPECT_GT(walked, startX + 0.5f) << "the prop is no wall";
      EXPECT_GT(shoved, 1.0f);
      EXPECT_NEAR(cc->transform()->position().y, 1.08f, 0.02f) << "walks behind it, not over it";
    } else {
      EXPECT_NEAR(walked, propX - 0.5f - 0.58f, 0.02f) << "stops at the crate's face";
      EXPECT_LT(std::fabs(shoved), 0.05f);
    }

    // Walking back away from it ends the touch once, with no contact points.
    for (int i = 0; i < 60; ++i) {
      cc->Move({-5.0f * kFrame, -0.1f, 0});
      Step(1, kFrame);
    }
    // Drained once for the whole retreat, so a touch that flickered would show up as a second
    // Leave or a new Hit.
    Events after = TakeEvents();
    EXPECT_EQ(Count(after, "Prop.Leave(Player)"), 1);
    EXPECT_EQ(Count(after, "Player.Leave(Prop)"), 1);
    EXPECT_EQ(Count(after, "Prop.Hit(Player)"), 0);
    EXPECT_EQ(propLog->exits["Player"].collider, cc);
    EXPECT_EQ(propLog->exits["Player"].contactCount, 0);
    Destroy(prop);
    Destroy(cc->gameObject());
    Step(1, kFrame);
    TakeEvents();
  }
}

// A body thrown at a standing controller: one enter on each side, and the controller, which
// keeps pressing down every frame, is not shoved by it whatever it weighs.
TEST_F(ContactTest, ABodyRollingIntoAStandingControllerTouchesItOnceAndDoesNotMoveIt) {
  struct Case {
    const char* name;
    bool ball;
    float mass;
    float speed;
  };
  const Case cases[] = {
      {"a light ball", true, 1.0f, 4.0f},
      {"a heavy crate", false, 500.0f, 6.0f},
  };
  Floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* prop = c.ball ? Sphere("Prop", {-3, 0.3f, 0}, 0.3f)->gameObject()
                               : Box("Prop", {-3, 0.5f, 0}, {1, 1, 1})->gameObject();
    prop->AddComponent<ContactLog>();
    Rigidbody* rb = Body(prop);
    rb->SetMass(c.mass);
    CharacterController* cc = Controller("Player", {0, 1.09f, 0});
    cc->gameObject()->AddComponent<ContactLog>();
    for (int i = 0; i < 10; ++i) {
      cc->Move({0, -0.1f, 0});
      Step(1, kFrame);
    }
    // Taken after ten settling moves, so the drop from 1.09 to standing height does not count as
    // being shoved.
    const Vec3 stand = cc->transform()->position();
    rb->SetVelocity({c.speed, 0, 0});
    TakeEvents();
    Events all;
    // Two seconds are ample: the ball has about 2.1 units to cover at 4 units/s and the crate
    // about 1.9 at 6.
    for (int i = 0; i < 120; ++i) {
      cc->Move({0, -0.1f, 0});
      Step(1, kFrame);
      Events e = TakeEvents();
      all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(Count(all, "Prop.Hit(Player)"), 1);
    EXPECT_EQ(Count(all, "Player.Hit(Prop)"), 1);
    // The prop may bounce off or come to rest against the controller, so one exit or none is
    // accepted.
    EXPECT_LE(Count(all, "Prop.Leave(Player)"), 1);
    EXPECT_LT(glm::distance(cc->transform()->position(), stand), 1e-3f);
    EXPECT_LT(prop->transform()->position().x, -0.5f) << "it stopped at the controller";
    Destroy(prop);
    Destroy(cc->gameObject());
    Step(1, kFrame);
    TakeEvents();
  }
}

// Collisions between bodies and the world: enter once, stay every step of the contact, exit
// once without contact points when it ends.
TEST_F(ContactTest, ACrateOnTheFloorStaysInTouchUntilItIsLiftedOff) {
  Floor()->gameObject()->AddComponent<ContactLog>();
  SceneObject* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1})->gameObject();
  auto* crateLog = crate->AddComponent<ContactLog>();
  Body(crate);
  // The crate's bottom starts 0.1 above the floor, so it lands well within these 20 steps.
  Step(20, kStep);
  Events landed = TakeEvents();
  EXPECT_EQ(Count(landed, "Crate.Hit(Floor)"), 1);
  EXPECT_EQ(Count(landed, "Floor.Hit(Crate)"), 1);
  Step(10, kStep);
  Events resting = TakeEvents();
  // The enter was drained with the landing, so ten steps of rest give exactly ten stays.
  EXPECT_EQ(Count(resting, "Crate.Touch(Floor)"), 10);
  EXPECT_EQ(Count(resting, "Floor.Touch(Crate)"), 10);
  EXPECT_EQ(Count(resting, "Crate.Leave(Floor)"), 0);
  crate->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
  Step(5, kStep);
  Events lifted = TakeEvents();
  EXPECT_EQ(Count(lifted, "Crate.Leave(Floor)"), 1);
  EXPECT_EQ(Count(lifted, "Floor.Leave(Crate)"), 1);
  // Checked first because operator[] on the map inserts a default entry for a missing name, and
  // the checks below would then read that instead of a real exit.
  ASSERT_EQ(crateLog->exits.count("Floor"), 1u);
  EXPECT_EQ(crateLog->exits["Floor"].contactCount, 0);
  EXPECT_EQ(crateLog->exits["Floor"].impulse, Vec3(0.0f));
}

}  // namespace
