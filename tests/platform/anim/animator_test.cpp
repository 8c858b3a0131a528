// The animator as a game sees it: states played by name, parameters and transitions, events
// that reach the components of the animator's object, and the pose written to its children.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "anim_test_support.h"
#include "platform/anim/anim_color_properties.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

using animtest::AnimTest;
using animtest::EventSink;
using dwtest::kFrame60;

namespace {

// Game time of each received operation, measured from the first one.
std::vector<std::pair<std::string, double>> Timeline(const EventSink& sink) {
  std::vector<std::pair<std::string, double>> out;
  // Counting from the first event leaves out the frames that passed before the clip began. With
  // nothing received the loop does not run, so front() is not called on an empty list.
  for (const auto& r : sink.received) out.emplace_back(r.operation, r.time - sink.received.front().time);
  return out;
}

// An event is never early and at most one frame late.
void ExpectOnTime(const std::vector<std::pair<std::string, double>>& expected,
                  const std::vector<std::pair<std::string, double>>& got) {
  // The loop below indexes both lists by the same number, so a different length has to end the
  // check here.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << "event " << i;
    // Events are sent out while a frame is processed, so one due at 0.25 s may arrive from 0.25 s
    // up to one frame later. The 1e-6 takes up rounding in the summed frame times.
    EXPECT_GE(got[i].second, expected[i].second - 1e-6) << got[i].first << " " << i << " early";
    EXPECT_LE(got[i].second, expected[i].second + kFrame60 + 1e-6) << got[i].first << " " << i << " late";
  }
}

// The state machine several tests share. Idle and Run follow the bool, Sprint can be reached from
// Run alone, and Jump can be entered from any state and goes back to Idle when its half-second
// clip has played once. "Two" has no clip, and neither it nor Sprint has a way out except the
// jump.
const char* kLocomotion = R"({
  "parameters": [
    {"name": "Run", "type": "bool"},
    {"name": "Jump", "type": "trigger"},
    {"name": "RunSpeed", "type": "float", "default": 0.0},
    {"name": "Mode", "type": "int", "default": 0}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "clip": {"length": 1}},
    {"name": "Run", "loop": true, "clip": {"length": 1}},
    {"name": "Sprint", "loop": true, "clip": {"length": 1}},
    {"name": "Two"},
    {"name": "Jump", "clip": {"length": 0.5}}
  ],
  "transitions": [
    {"from": "*", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "equals": true}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "equals": false}]},
    {"from": "Run", "to": "Sprint", "conditions": [{"parameter": "RunSpeed", "greater": 0.5}]},
    {"from": "Idle", "to": "Two", "conditions": [{"parameter": "Mode", "equals": 2}]},
    {"from": "Jump", "to": "Idle", "exitTime": 1.0}
  ]
})";

}  // namespace

TEST_F(AnimTest, PlayedClipFiresItsEventsAtTheirTimesOncePerLoop) {
  struct Case {
    bool loop;
    std::vector<std::pair<std::string, double>> expected;
  };
  // 2.6 s make two whole passes and 0.6 s of a third, so the loop gives 3 + 3 + 2 = 8 events; the
  // third Hit would come at 2.75 s. Without the loop the events come once, though time runs on.
  const Case cases[] = {
      {true,
       {{"Count", 0.0},
        {"Step", 0.25},
        {"Hit", 0.75},
        {"Count", 1.0},
        {"Step", 1.25},
        {"Hit", 1.75},
        {"Count", 2.0},
        {"Step", 2.25}}},
      {false, {{"Count", 0.0}, {"Step", 0.25}, {"Hit", 0.75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    // The events are written in the order 0.75, 0.25, 0 on purpose: they must fire by time and not
    // in the order of the file.
    dw::Animator* a = MakeRig(std::string(R"({"states": [{"name": "Idle"},
      {"name": "Walk", "loop": )") +
                              (c.loop ? "true" : "false") + R"(, "clip": {"length": 1.0, "events": [
        {"time": 0.75, "operation": "Hit"}, {"time": 0.25, "operation": "Step"},
        {"time": 0, "operation": "Count", "argument": 0}]}}]})");
    Step();
    a->Play("Walk");
    // Play takes effect at the animator's next update, not at once.
    EXPECT_EQ(a->currentStateName(), "Idle");
    Step();
    EXPECT_EQ(a->currentStateName(), "Walk");
    StepSeconds(2.6);
    ExpectOnTime(c.expected, Timeline(*sink));
    // The normalized time is not wrapped at the end of a pass: with a 1 s clip it reads about 2.6
    // after 2.6 s, for the looping clip and for the one that plays once.
    EXPECT_NEAR(a->normalizedTime(), 2.6, 2 * kFrame60);
    engine().Destroy(rig);
    Step();
  }
}

TEST_F(AnimTest, PlayOfThePlayingStateLetsItRunAndPlayWithATimeRestarts) {
  dw::Animator* a = MakeRig(R"({"states": [{"name": "Attack", "clip": {"length": 2,
      "events": [{"time": 0, "operation": "Hit"}]}}]})");
  StepSeconds(1.0);
  a->Play("Attack");  // asked every physics step by a monster standing still
  Step();
  // After 1 s of a 2 s clip the value is about 0.5. A restart would have put it back near 0 and
  // fired the event at time 0 again.
  EXPECT_GT(a->normalizedTime(), 0.45f);
  EXPECT_EQ(sink->received.size(), 1u);
  // Giving a time makes the difference: the state starts over although it is already playing, so
  // its event at time 0 fires a second time.
  a->Play("Attack", 0.0f);
  Step();
  // The step that carries out the Play shows the asked time itself and does not yet add the frame
  // to it.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
  EXPECT_EQ(sink->received.size(), 2u);
  a->Play("Nowhere");
  // No step comes between the call and this check, so Play itself has to report the unknown state.
  EXPECT_EQ(log.Count("Nowhere"), 1);
}

TEST_F(AnimTest, ParametersMoveBetweenStates) {
  struct Case {
    const char* name;
    std::function<void(dw::Animator&)> set;
    const char* expected;
  };
  const Case cases[] = {
      {"bool true moves on", [](dw::Animator& a) { a.SetBool("Run", true); }, "Run"},
      {"bool back to false returns",
       [](dw::Animator& a) {
         // Both calls fall between two steps, so the update sees the last value, false, and Idle
         // is not left.
         a.SetBool("Run", true);
         a.SetBool("Run", false);
       },
       "Idle"},
      {"int equals", [](dw::Animator& a) { a.SetInteger("Mode", 2); }, "Two"},
      {"int other value stays", [](dw::Animator& a) { a.SetInteger("Mode", 3); }, "Idle"},
      {"trigger from any state", [](dw::Animator& a) { a.SetTrigger("Jump"); }, "Jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig per case starts with the default parameters, so a value set by one case cannot
    // move the next.
    dw::Animator* a = MakeRig(kLocomotion);
    Step();
    c.set(*a);
    Step();
    EXPECT_EQ(a->currentStateName(), c.expected);
    engine().Destroy(rig);
    Step();
  }

  // A float condition is tested from the state it leaves, a step at a time.
  dw::Animator* a = MakeRig(kLocomotion);
  // The bool is set before the first step, and that one step has to be enough to go from the
  // default state to Run.
  a->SetBool("Run", true);
  Step();
  EXPECT_EQ(a->currentStateName(), "Run");
  // "greater" is strict: 0.5 is not greater than 0.5, so Run stays, and 0.75 below moves on to
  // Sprint.
  a->SetFloat("RunSpeed", 0.5f);
  Step();
  EXPECT_EQ(a->currentStateName(), "Run");
  a->SetFloat("RunSpeed", 0.75f);
  Step();
  EXPECT_EQ(a->currentStateName(), "Sprint");
  EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), 0.75f);
  EXPECT_TRUE(a->GetBool("Run"));
}

TEST_F(AnimTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
  dw::Animator* a = MakeRig(kLocomotion);
  Step();
  a->SetTrigger("Jump");
  // The trigger can be read back until a step lets a transition take it; setting it changes no
  // state by itself.
  EXPECT_TRUE(a->IsTriggerSet("Jump"));
  Step();
  EXPECT_EQ(a->currentStateName(), "Jump");
  EXPECT_FALSE(a->IsTriggerSet("Jump"));
  // The jump ends at its exit time and does not start again: nothing set the trigger anew.
  StepSeconds(0.5 + kFrame60);
  // Exit time 1.0 means one whole pass of the 0.5 s clip, so half a second and a spare frame are
  // enough to be back in Idle.
  EXPECT_EQ(a->currentStateName(), "Idle");
  StepSeconds(1.0);
  EXPECT_EQ(a->currentStateName(), "Idle");
  // A trigger no transition takes stays set until reset.
  a->SetTrigger("Jump");
  // The reset comes before a step has seen the trigger, so the jump must not begin.
  a->ResetTrigger("Jump");
  Step();
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimTest, ExitTimeInALoopWaitsForTheNextPass) {
  // The exit point lies halfway through each 1 s pass, at 0.5 s, 1.5 s and so on, and the bool
  // must be true when it is passed.
  dw::Animator* a = MakeRig(R"({"parameters": [{"name": "Go", "type": "bool"}],
    "states": [{"name": "Loop", "loop": true, "clip": {"length": 1}}, {"name": "Done"}],
    "transitions": [{"from": "Loop", "to": "Done", "exitTime": 0.5, "conditions": [{"parameter": "Go"}]}]})");
  StepSeconds(0.6);
  a->SetBool("Go", true);  // just past the exit point of the first pass
  // Now at about 1.4 s. The condition has held since 0.6 s, but the exit point of the first pass
  // was already behind, so the state has to stay until 1.5 s.
  StepSeconds(0.8);
  EXPECT_EQ(a->currentStateName(), "Loop");
  // This goes past 1.5 s, with two frames to spare for the rounding of the steps.
  StepSeconds(0.1 + 2 * kFrame60);
  EXPECT_EQ(a->currentStateName(), "Done");
}

TEST_F(AnimTest, ReceiverOperationGetsTheEventArgument) {
  struct Case {
    const char* operation;
    const char* argument;  // JSON text, or null for none
    dw::MethodArg expected;
  };
  // A number is fitted to what the operation takes: 2.0 reaches the int operation as 2, and 4 the
  // float one as 4.0. An event without an argument arrives with an empty one.
  const Case cases[] = {
      {"Hit", nullptr, {}},   {"SetFlag", "true", true},
      {"Count", "3", 3},      {"Rewards", "-2.5", -2.5f},
      {"Rewards", "4", 4.0f},  // a whole number reaches a float operation as a float
      {"Count", "2.0", 2},    {"Say", "\"AttackTongue\"", std::string("AttackTongue")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + (c.argument ? c.argument : "(none)"));
    // The argument goes into the controller as raw JSON, which is why the string case brings its
    // own quotes.
    std::string arg = c.argument ? std::string(R"(, "argument": )") + c.argument : "";
    dw::Animator* a = MakeRig(R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
        {"time": 0.1, "operation": ")" +
                              std::string(c.operation) + "\"" + arg + "}]}}]}");
    (void)a;
    // Half of the 1 s clip passes the event at 0.1 s once, so exactly one call is expected.
    StepSeconds(0.5);
    ASSERT_EQ(sink->received.size(), 1u);
    EXPECT_EQ(sink->received[0].operation, c.operation);
    EXPECT_EQ(sink->received[0].argument, c.expected);
    engine().Destroy(rig);
    Step();
  }
}

TEST_F(AnimTest, EventsReachEveryReceiverOnTheObjectAndNoOther) {
  MakeRig(
      R"({"states": [{"name": "S", "clip": {"length": 1, "events": [{"time": 0.1, "operation": "Hit"}]}}]})");
  auto* second = rig->AddComponent<EventSink>();
  // Events go to components on the animator's own object and not down to its children, so this
  // sink must stay empty.
  auto* child = engine().CreateObject("Child", rig->transform())->AddComponent<EventSink>();
  auto* disabled = rig->AddComponent<EventSink>();
  // Being disabled does not keep a component from receiving events; the count of 1 below holds
  // that rule.
  disabled->SetEnabled(false);
  StepSeconds(0.5);
  EXPECT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(second->received.size(), 1u);
  EXPECT_EQ(disabled->received.size(), 1u);
  EXPECT_TRUE(child->received.empty());
}

TEST_F(AnimTest, ProblemsWriteOneLogLineAndPlayGoesOn) {
  struct Case {
    const char* name;
    const char* controller;
    std::function<void(dw::Animator&)> everyFrame;
    const char* logged;
  };
  // Every controller here also has a "Hit" event at 0.1 s. It shows that the rest of the clip goes
  // on playing after the problem.
  const Case cases[] = {
      {"event without receiver",
       R"({"states": [{"name": "S", "loop": true, "clip": {"length": 0.2, "events": [
           {"time": 0.05, "operation": "Nobody"}, {"time": 0.1, "operation": "Hit"}]}}]})",
       nullptr, "has no receiver"},
      {"argument of the wrong kind",
       R"({"states": [{"name": "S", "loop": true, "clip": {"length": 0.2, "events": [
           {"time": 0.05, "operation": "SetFlag", "argument": "yes"}, {"time": 0.1, "operation": "Hit"}]}}]})",
       nullptr, "another kind of argument"},
      {"missing child",
       R"({"states": [{"name": "S", "loop": true, "clip": {"length": 0.2,
           "tracks": [{"path": "Gone", "property": "position", "keys": [{"time": 0, "value": [1, 2, 3]}]}],
           "events": [{"time": 0.1, "operation": "Hit"}]}}]})",
       nullptr, "no child \"Gone\""},
      {"unknown parameter set every frame",
       R"({"states": [{"name": "S", "loop": true, "clip": {"length": 0.2, "events": [{"time": 0.1, "operation": "Hit"}]}}]})",
       [](dw::Animator& a) { a.SetBool("Running", true); }, "no parameter \"Running\""},
      {"parameter of another type set every frame",
       R"({"parameters": [{"name": "Run", "type": "float"}],
           "states": [{"name": "S", "loop": true, "clip": {"length": 0.2, "events": [{"time": 0.1, "operation": "Hit"}]}}]})",
       [](dw::Animator& a) { a.SetBool("Run", true); }, "is a float, not a bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, so lines from an earlier one do not enter the count.
    log.Clear();
    dw::Animator* a = MakeRig(c.controller);
    // 60 frames are about 1 s, or five passes of the 0.2 s loop. The problem thus comes up about
    // five times, or 60 times for the parameter cases, and still may fill just one line.
    for (int i = 0; i < 60; ++i) {
      if (c.everyFrame) c.everyFrame(*a);
      Step();
    }
    EXPECT_EQ(log.Count(c.logged), 1) << (log.lines().empty() ? "" : log.lines().front());
    std::vector<std::string> ops = sink->Operations();
    // When the argument is of the wrong kind the operation must not be called at all, not even
    // with a default value.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "SetFlag"), 0);
    // Five passes give about five hits; asking for four leaves room for where the last frame
    // falls.
    EXPECT_GE(sink->received.size(), 4u);  // "Hit" fired every loop all the same
    engine().Destroy(rig);
    Step();
  }
}

TEST_F(AnimTest, DisabledAnimatorFiresNothingAndHoldsItsPose) {
  dw::Animator* a = MakeRig(R"({"parameters": [{"name": "Run", "type": "bool"}],
    "states": [{"name": "Swing", "loop": true, "clip": {"length": 1,
      "tracks": [{"path": "Needle", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}],
      "events": [{"time": 0.1, "operation": "Hit"}, {"time": 0.6, "operation": "Hit"}]}},
      {"name": "Run"}],
    "transitions": [{"from": "Swing", "to": "Run", "conditions": [{"parameter": "Run"}]}]})");
  dw::Transform* needle = engine().CreateObject("Needle", rig->transform())->transform();
  // 0.4 s lies between the two events, at 0.1 s and 0.6 s, so one has fired and the next is still
  // to come.
  StepSeconds(0.4);
  ASSERT_EQ(sink->received.size(), 1u);
  a->SetEnabled(false);
  dw::Quat held = needle->localRotation();
  float heldTime = a->normalizedTime();
  a->SetBool("Run", true);  // parameters may change while disabled; nothing moves on them
  // Two seconds would be two more loops and four more events if the animator were still running.
  StepSeconds(2.0);
  EXPECT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(needle->localRotation(), held);
  EXPECT_EQ(a->normalizedTime(), heldTime);
  EXPECT_EQ(a->currentStateName(), "Swing");
  // Enabled again, it carries on from where it stopped.
  a->SetEnabled(true);
  // The bool set while disabled was kept and Swing is still the current state, so the first step
  // after enabling takes the transition.
  Step();
  EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(AnimTest, DeactivatingTheObjectResetsToTheDefaultState) {
  struct Case {
    const char* name;
    std::function<void(dw::SceneObject&, dw::Animator&)> off, on;
    const char* stateAfter;
    bool runAfter;
  };
  // Deactivating the object or a parent loses both the state and the parameters, while disabling
  // just the animator keeps both. The second and third columns are called one after the other with
  // no step between.
  const Case cases[] = {
      {"object deactivated", [](dw::SceneObject& o, dw::Animator&) { o.SetActive(false); },
       [](dw::SceneObject& o, dw::Animator&) { o.SetActive(true); }, "Idle", false},
      {"parent deactivated",
       [](dw::SceneObject& o, dw::Animator&) { o.transform()->parent()->gameObject()->SetActive(false); },
       [](dw::SceneObject& o, dw::Animator&) { o.transform()->parent()->gameObject()->SetActive(true); },
       "Idle", false},
      {"animator disabled", [](dw::SceneObject&, dw::Animator& a) { a.SetEnabled(false); },
       [](dw::SceneObject&, dw::Animator& a) { a.SetEnabled(true); }, "Run", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::Animator* a = MakeRig(kLocomotion);
    dw::SceneObject* parent = engine().CreateObject("Map");
    rig->transform()->SetParent(parent->transform());
    a->SetBool("Run", true);
    StepSeconds(0.5);
    ASSERT_EQ(a->currentStateName(), "Run");
    c.off(*rig, *a);
    c.on(*rig, *a);
    // Checked before a step: the reset belongs to the switching off and on, not to the next
    // update.
    EXPECT_EQ(a->currentStateName(), c.stateAfter);
    EXPECT_EQ(a->GetBool("Run"), c.runAfter);
    Step();
    // The step shows that the bool was reset too. Had Run stayed true, the transition out of Idle
    // would have been taken now.
    EXPECT_EQ(a->currentStateName(), c.stateAfter);
    engine().Destroy(parent);
    Step();
  }
}

namespace {
// Hides its own object from an animation event, as a scene's "hide" binding does.
class Hider : public dw::Component {
  DW_COMPONENT(Hider, dw::Component)
 public:
  void HideObj() { gameObject()->SetActive(false); }
};
}  // namespace

TEST_F(AnimTest, EventThatHidesTheObjectStopsTheUpdateAndResets) {
  dw::Methods::Add<Hider>("HideObj", &Hider::HideObj);
  // Both events are due at 0.5 s, and the one that hides the object is listed first. The Hit after
  // it falls in the same update and must be dropped.
  dw::Animator* a = MakeRig(R"({"states": [{"name": "S", "clip": {"length": 1,
    "tracks": [{"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}],
    "events": [{"time": 0.5, "operation": "HideObj"}, {"time": 0.5, "operation": "Hit"}]}}]})");
  rig->AddComponent<Hider>();
  StepSeconds(1.0);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_TRUE(sink->received.empty());  // the update stopped with the object hidden
  rig->SetActive(true);
  // Coming back starts the default state from its beginning at once, without waiting for a step.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
}

TEST_F(AnimTest, KeyframesInterpolateOnTheChildren) {
  // The clip is 1 s long, so the normalized time given to Play equals the key times. Position and
  // rotation blend, the stepped scale jumps at 0.5, and the flag switches at 0.75.
  dw::Animator* a = MakeRig(R"({"states": [{"name": "Pose", "speed": 0, "clip": {"length": 1, "tracks": [
    {"path": "Arm/Hand", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 0]}]},
    {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 180, 0]}]},
    {"path": "Arm", "property": "scale", "interpolation": "stepped",
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]},
    {"path": "Lamp", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]}
  ]}}]})");
  dw::Transform* arm = engine().CreateObject("Arm", rig->transform())->transform();
  dw::Transform* hand = engine().CreateObject("Hand", arm)->transform();
  dw::SceneObject* lamp = engine().CreateObject("Lamp", rig->transform());
  a->SetEnabled(false);
  a->SetEnabled(true);  // binds the children created after the animator
  struct Case {
    float at;
    dw::Vec3 hand;
    float yaw;
    float scale;
    bool lamp;
  };
  // At 0.8 the hand is at 2 * 0.8 = 1.6 and 4 * 0.8 = 3.2, the yaw is 180 * 0.8 = 144, the scale
  // has jumped to 2 and the lamp is off. The last case goes back from 1.0 to 0.1: the pose depends
  // on the time alone, so the lamp has to come on again.
  const Case cases[] = {
      {0.0f, {0, 0, 0}, 0, 1, true},    {0.25f, {0.5f, 1, 0}, 45, 1, true},
      {0.5f, {1, 2, 0}, 90, 2, true},   {0.8f, {1.6f, 3.2f, 0}, 144, 2, false},
      {1.0f, {2, 4, 0}, 180, 2, false}, {0.1f, {0.2f, 0.4f, 0}, 18, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    a->Play("Pose", c.at);  // speed 0: the pose stays at that time
    Step();
    EXPECT_NEAR(hand->localPosition().x, c.hand.x, 1e-4);
    EXPECT_NEAR(hand->localPosition().y, c.hand.y, 1e-4);
    // Rotations are compared by the angle between them, since a quaternion and its negative stand
    // for the same rotation.
    EXPECT_NEAR(dw::AngleBetween(arm->localRotation(), dw::EulerToQuat({0, c.yaw, 0})), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(arm->localScale().x, c.scale);
    EXPECT_EQ(lamp->activeSelf(), c.lamp);
  }
}

namespace {
// A component with a colour, registered the way rendering registers materials and sprites.
class Tint : public dw::Component {
  DW_COMPONENT(Tint, dw::Component)
 public:
  dw::Color color = dw::Color::White();
  int writes = 0;
};
}  // namespace

TEST_F(AnimTest, ColourTracksDriveRegisteredColourProperties) {
  // A track names this property as the component type, a dot and the name given here:
  // "Tint.color". The animator reads and writes the colour through these two functions.
  dw::AnimColorProperties::Add<Tint>(
      "color", [](const Tint& t) { return t.color; },
      [](Tint& t, dw::Color c) {
        t.color = c;
        ++t.writes;
      });
  // The first key has three numbers and so an alpha of 1, the second gives an alpha of 0. Halfway
  // the alpha is (1 + 0) / 2 = 0.5, like red and blue.
  dw::Animator* a = MakeRig(R"({"states": [{"name": "Blink", "speed": 0, "clip": {"length": 1, "tracks": [
    {"path": "Bulb", "property": "Tint.color", "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 1, 0]}]}
  ]}}]})");
  Tint* bulb = engine().CreateObject("Bulb", rig->transform())->AddComponent<Tint>();
  // Switching the animator off and on makes it look up its tracks again, now that the bulb exists.
  a->SetEnabled(false);
  a->SetEnabled(true);
  a->Play("Blink", 0.5f);
  Step();
  EXPECT_FLOAT_EQ(bulb->color.r, 0.5f);
  EXPECT_FLOAT_EQ(bulb->color.b, 0.5f);
  EXPECT_FLOAT_EQ(bulb->color.a, 0.5f);
}

TEST_F(AnimTest, CrossFadeBlendsFromThePoseItLeaves) {
  // "Down" slides along x for as long as it plays; "Raised" holds a height and hides the lamp.
  dw::Animator* a = MakeRig(R"({"parameters": [{"name": "Up", "type": "bool"}],
    "states": [
      {"name": "Down", "clip": {"length": 10, "tracks": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 10, "value": [10, 0, 0]}]}]}},
      {"name": "Raised", "clip": {"tracks": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]},
        {"path": "Lamp", "property": "active", "keys": [{"time": 0, "value": false}]}]}}],
    "transitions": [{"from": "Down", "to": "Raised", "duration": 0.5, "conditions": [{"parameter": "Up"}]}]})");
  dw::SceneObject* lamp = engine().CreateObject("Lamp", rig->transform());
  a->SetEnabled(false);
  a->SetEnabled(true);
  StepSeconds(0.5);
  a->SetBool("Up", true);
  // The fade begins in this step. Until it ends, the state being left stays the current one and
  // the target is reported as the next.
  Step();
  EXPECT_TRUE(a->isInTransition());
  EXPECT_EQ(a->currentStateName(), "Down");
  EXPECT_EQ(a->nextStateName(), "Raised");
  // About 0.2 s of the 0.5 s fade are over, which is 40 percent, so the flag still has the value
  // it had before.
  StepSeconds(0.2);
  EXPECT_TRUE(lamp->activeSelf());  // a flag switches halfway through the fade
  StepSeconds(0.05);
  // Halfway: the height is half-way to 2, and x is half the leaving clip's x, which kept moving.
  const float slack = 2.0f / 0.5f * kFrame60 + 1e-3f;
  dw::Vec3 p = rig->transform()->localPosition();
  // The height climbs 2 units in 0.5 s, or 4 units a second, so being one frame off the exact
  // middle moves it by the slack allowed.
  EXPECT_NEAR(p.y, 1.0f, slack);
  // Down moves 1 unit a second and has played 0.5 + 0.2 + 0.05 = 0.75 s, plus the frames around
  // the start of the fade. Raised has x at 0, so half of Down's x is left.
  EXPECT_NEAR(p.x, 0.5f * (0.75f + 2 * kFrame60), slack);
  // At about 0.35 s the fade is past its middle and the lamp must be off.
  StepSeconds(0.1);
  EXPECT_FALSE(lamp->activeSelf());
  StepSeconds(0.15 + kFrame60);
  EXPECT_FALSE(a->isInTransition());
  EXPECT_EQ(a->currentStateName(), "Raised");
  // With the fade over, nothing of the old pose may be left in, so both values are those of
  // Raised.
  EXPECT_FLOAT_EQ(rig->transform()->localPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(rig->transform()->localPosition().x, 0.0f);
}

TEST_F(AnimTest, AnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
  dw::Animator* a = MakeRig(R"({"parameters": [{"name": "Dead", "type": "bool"}],
    "states": [{"name": "Idle"}, {"name": "Die", "clip": {"length": 1, "events": [{"time": 0, "operation": "Hit"}]}}],
    "transitions": [{"from": "*", "to": "Die", "conditions": [{"parameter": "Dead"}]}]})");
  a->SetBool("Dead", true);  // held true while the state plays
  // If the transition led from Die to Die again, each step would restart the clip, fire the event
  // at time 0 anew and keep the normalized time near 0.
  StepSeconds(0.5);
  EXPECT_EQ(a->currentStateName(), "Die");
  EXPECT_EQ(sink->received.size(), 1u);
  EXPECT_GT(a->normalizedTime(), 0.4f);
}

TEST_F(AnimTest, TimeScaleZeroStopsAnimatorsUnlessTheyRunInRealTime) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "real time" : "game time");
    dw::Animator* a = MakeRig(R"({"states": [{"name": "S", "loop": true, "clip": {"length": 0.5,
        "events": [{"time": 0.25, "operation": "Hit"}]}}]})");
    a->unscaledTime = unscaled;
    dw::Time::timeScale = 0.0f;
    // The frames still pass in real time, so 1 s makes two passes of the 0.5 s loop, with hits at
    // 0.25 s and 0.75 s. In game time no time passes and nothing fires.
    StepSeconds(1.0);
    // The scale is a static value shared by everything that runs, so it is put back before the
    // checks and the next case.
    dw::Time::timeScale = 1.0f;
    EXPECT_EQ(sink->received.size(), unscaled ? 2u : 0u);
    engine().Destroy(rig);
    Step();
  }
}

namespace {
// The reward wheel: events on the swinging needle report segment values; choosing stops it.
class Wheel : public dw::Component {
  DW_COMPONENT(Wheel, dw::Component)
 public:
  std::vector<float> reported;
  void Rewards(float value) { reported.push_back(value); }
  // Disables the animator on the wheel's own object. It is called from the test and also as an
  // animation event, in the middle of that animator's update.
  void ChooseRewards() { gameObject()->GetComponent<dw::Animator>()->SetEnabled(false); }
};
}  // namespace

TEST_F(AnimTest, RewardWheelReportsItsValuesInOrderUntilChosen) {
  dw::Methods::Add<Wheel>("Rewards", &Wheel::Rewards);
  dw::Methods::Add<Wheel>("ChooseRewards", &Wheel::ChooseRewards);
  // One value for each 0.1 s of the swing, at 0.0 s to 0.6 s; the clip is 0.7 s long, so the next
  // pass begins where an eighth would be.
  const std::vector<float> swing = {-2, -3, -4, -5, 4, 3, 2};
  std::string events;
  for (size_t i = 0; i < swing.size(); ++i)
    events += fmt::format(R"({}{{"time": {}, "operation": "Rewards", "argument": {:.1f}}})", i ? "," : "",
                          0.1 * static_cast<double>(i), swing[i]);
  dw::SceneObject* wheelObject = engine().CreateObject("Wheel");
  Wheel* wheel = wheelObject->AddComponent<Wheel>();
  dw::Animator* a = wheelObject->AddComponent<dw::Animator>();
  a->controller =
      Controller(R"({"states": [{"name": "Swing", "loop": true, "clip": {"length": 0.7, "tracks": [
      {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, -60]}, {"time": 0.35, "value": [0, 0, 60]}, {"time": 0.7, "value": [0, 0, -60]}]}],
      "events": [)" +
                 events + R"(]}}]})");
  // One second holds the whole first pass, seven values, and three of the second.
  StepSeconds(1.0);
  std::vector<float> expected = swing;
  expected.insert(expected.end(), swing.begin(), swing.begin() + 3);  // 0.7, 0.8, 0.9 s
  EXPECT_EQ(wheel->reported, expected);

  // The player chooses: the needle freezes and reports nothing more.
  dw::Methods::Call(*wheel, "ChooseRewards");
  dw::Quat needle = wheelObject->transform()->localRotation();
  size_t count = wheel->reported.size();
  // A second of play would bring about ten more values, so an unchanged count shows that the
  // animator has stopped.
  StepSeconds(1.0);
  EXPECT_EQ(wheel->reported.size(), count);
  EXPECT_EQ(wheelObject->transform()->localRotation(), needle);
}

TEST_F(AnimTest, EventThatDisablesTheAnimatorStopsTheRestOfThatUpdate) {
  // Registered again here, so this test also works when it is run by itself.
  dw::Methods::Add<Wheel>("Rewards", &Wheel::Rewards);
  dw::Methods::Add<Wheel>("ChooseRewards", &Wheel::ChooseRewards);
  dw::SceneObject* o = engine().CreateObject("Wheel");
  Wheel* wheel = o->AddComponent<Wheel>();
  dw::Animator* a = o->AddComponent<dw::Animator>();
  // The choice and the value 5 are due at the same time, 0.5 s, in that order. Disabling the
  // animator in the first event must hold back the second, though both belong to one update.
  a->controller = Controller(R"({"states": [{"name": "S", "loop": true, "clip": {"length": 1, "events": [
      {"time": 0.2, "operation": "Rewards", "argument": 2.0}, {"time": 0.5, "operation": "ChooseRewards"},
      {"time": 0.5, "operation": "Rewards", "argument": 5.0}]}}]})");
  // Long enough to reach 1.2 s, where a loop still running would report 2 once more.
  StepSeconds(1.5);
  EXPECT_EQ(wheel->reported, std::vector<float>{2.0f});
  EXPECT_FALSE(a->enabled());
}

TEST_F(AnimTest, SystemAdvancesOnlyEnabledAnimatorsOnActiveObjects) {
  auto* system = engine().GetSystem<dw::AnimatorSystem>();
  ASSERT_NE(system, nullptr);
  // The fixture has already installed the system; installing it again must give back the same one
  // and not add a second.
  EXPECT_EQ(&dw::AnimatorSystem::Install(engine()), system);
  dw::Animator* a = MakeRig(kLocomotion);
  // The count follows creation, enabling and activity at once: no step is made before the checks
  // until the rig is destroyed.
  EXPECT_EQ(system->animatorCount(), 1);
  a->SetEnabled(false);
  EXPECT_EQ(system->animatorCount(), 0);
  a->SetEnabled(true);
  rig->SetActive(false);
  EXPECT_EQ(system->animatorCount(), 0);
  // The animator is made active again first, so that its destruction has to take it off a count of
  // one.
  rig->SetActive(true);
  engine().Destroy(rig);
  Step();
  EXPECT_EQ(system->animatorCount(), 0);
}

// A state built in code may be faster than a controller file allows: a 0.001 s loop at 1e30 times
// its speed passes more loops in a frame than a double counts, yet the frame ends, firing the
// event for a few loops only.
TEST_F(AnimTest, AStateFarTooFastForItsLoopStillEndsItsFrame) {
  auto parsed =
      dw::ParseAnimatorController(R"({"states": [{"name": "Spin", "loop": true, "clip": {"length": 0.001,
      "events": [{"time": 0.0005, "operation": "Hit"}]}}]})",
                                  "test.controller.json", "test", ".");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // At 1e3 a frame of 1/60 s covers about 16.7 s of clip, or some 16700 loops. At 1e30 it is about
  // 1.7e31 loops, far beyond 2^53, where a double can no longer count by ones.
  for (float speed : {1e3f, 1e30f}) {
    SCOPED_TRACE(speed);
    // The speed is set on the parsed controller, and the second pass overwrites the value of the
    // first.
    parsed.value()->states[0].speed = speed;
    rig = engine().CreateObject("Rig");
    sink = rig->AddComponent<animtest::EventSink>();
    rig->AddComponent<dw::Animator>()->controller = dw::AnimatorControllerRef(parsed.value());
    Step(10);
    // Limiting the loops must not silence the event altogether.
    EXPECT_GT(sink->received.size(), 0u);
    // A loop holds one event, so ten frames of at most five loops each give no more than 50.
    EXPECT_LE(sink->received.size(), 10u * 5u) << "at most five loops' events a frame";
    engine().Destroy(rig);
    Step();
  }
}
