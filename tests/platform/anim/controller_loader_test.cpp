// Controller and clip files: what loads, and how a broken file is reported (file, line, field).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/anim_color_properties.h"
#include "platform/anim/animator_controllers.h"
#include "platform/anim/controller_loader.h"
#include "temp_folder.h"
#include "text_position.h"

namespace {

// Gives the folder tests a content tree on disk: they write files by relative path, subfolders
// included, then hand root() to LoadFolder.
class Folder {
 public:
  const std::filesystem::path& root() const { return root_.path(); }
  void Write(const std::string& relative, const std::string& text) const { root_.Write(relative, text); }

 private:
  dwtest::TempFolder root_{"dw-anim"};
};

// Supplies a colour that tracks can name as "Lamp.color". The name comes from the registration in
// the tests, which pairs this type with a getter and a setter for the field.
class Lamp : public dw::Component {
  DW_COMPONENT(Lamp, dw::Component)
 public:
  dw::Color color;
};

}  // namespace

// Parses one controller that uses the format widely, then checks how names in the file turn into
// indices. Parameters, states and tracks keep their file order, which the fixed indices below rely
// on; only events are reordered.
TEST(ControllerLoaderTest, ControllerWithEveryKindOfContentLoads) {
  // Must come before parsing, since a track on a property that is not registered is reported as
  // unknown. The two "Lamp.color" tracks below give three and four numbers, and both forms load.
  dw::AnimColorProperties::Add<Lamp>(
      "color", [](const Lamp& l) { return l.color; }, [](Lamp& l, dw::Color c) { l.color = c; });
  auto result = dw::ParseAnimatorController(R"({
    // Comments are allowed.
    "parameters": [
      {"name": "Run", "type": "bool", "default": true},
      {"name": "Stage", "type": "int", "default": 2},
      {"name": "RunSpeed", "type": "float"},
      {"name": "Hit", "type": "trigger"}
    ],
    "defaultState": "Run",
    "clips": {"Glow": {"tracks": [{"path": "Bulb", "property": "Lamp.color", "keys": [{"time": 0.5, "value": [1, 0.5, 0]}]}]}},
    "states": [
      {"name": "Idle", "clip": "Glow"},
      {"name": "Run", "loop": true, "speed": 1.5, "clip": {"length": 2,
        "tracks": [{"path": "Body/Leg", "property": "rotation", "interpolation": "stepped",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [30, 0, 0]}]},
                   {"path": "Bulb", "property": "Lamp.color", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}],
        "events": [{"time": 1.5, "operation": "AudioStep2"}, {"time": 0.5, "operation": "AudioStep1", "argument": "left"}]}}
    ],
    "transitions": [
      {"from": "*", "to": "Idle", "conditions": [{"parameter": "Hit"}, {"parameter": "Stage", "notEquals": 1}]},
      {"from": "Run", "to": "Idle", "duration": 0.25, "exitTime": 0.9, "conditions": [{"parameter": "RunSpeed", "less": 0.1}]}
    ]
  })",
                                            "boss.controller.json", "boss", ".");
  // Stops here on failure, as the reference below is taken from the result's value and stays valid
  // only while result lives.
  ASSERT_TRUE(result.ok()) << result.error();
  const dw::AnimatorController& c = *result.value();
  EXPECT_EQ(c.name, "boss");
  ASSERT_EQ(c.parameters.size(), 4u);
  // Defaults are held as floats whatever the parameter's type: true becomes 1.0 and the int 2
  // becomes 2.0.
  EXPECT_EQ(c.parameters[0].defaultValue, 1.0f);
  EXPECT_EQ(c.parameters[1].defaultValue, 2.0f);
  EXPECT_EQ(c.parameters[3].type, dw::AnimParameterType::Trigger);
  // The file names the default state, but the controller stores its index. "Run" is the second
  // state, so this also shows that the first state is not simply taken.
  EXPECT_EQ(c.states[c.defaultState].name, "Run");
  const dw::AnimState& run = c.states[1];
  EXPECT_TRUE(run.loop);
  EXPECT_FLOAT_EQ(run.speed, 1.5f);
  // The written length wins when it is longer than the content: the last event is at 1.5 s and the
  // last key at 1 s, yet the clip stays 2 s long.
  EXPECT_FLOAT_EQ(run.clip->length, 2.0f);
  ASSERT_EQ(run.clip->events.size(), 2u);
  EXPECT_EQ(run.clip->events[0].operation, "AudioStep1");  // sorted by time
  EXPECT_EQ(run.clip->events[0].argument, dw::MethodArg(std::string("left")));
  EXPECT_EQ(run.clip->tracks[0].interpolation, dw::AnimInterpolation::Stepped);
  // The clip of "Idle" is 0.5 s long: its last key.
  EXPECT_FLOAT_EQ(c.states[0].clip->length, 0.5f);
  // Both states drive the bulb's colour: they share a slot, so a cross-fade can blend it.
  ASSERT_EQ(c.slots.size(), 2u);
  // trackSlots runs parallel to the clip's tracks. The two clips have three tracks but only two
  // distinct pairs of path and property, hence two slots. Index 0 is the only track of "Glow";
  // index 1 is the second track of "Run", after the leg's rotation.
  EXPECT_EQ(c.states[0].trackSlots[0], run.trackSlots[1]);
  // A transition from "*" is kept in a list of its own instead of being copied to each state, so
  // the list for "Run" below holds one entry, not two.
  EXPECT_EQ(c.anyStateTransitions.size(), 1u);
  ASSERT_EQ(c.stateTransitions[1].size(), 1u);
  // stateTransitions is indexed by state and holds indices into transitions, so reaching a
  // transition takes two lookups: state 1 ("Run") gives an index, and that index gives the
  // transition.
  const dw::AnimTransition& out = c.transitions[c.stateTransitions[1][0]];
  // Writing "exitTime" in the file sets this flag as well as the value, so code can ask whether an
  // exit time was given without reading a meaning into the number.
  EXPECT_TRUE(out.hasExitTime);
  EXPECT_FLOAT_EQ(out.exitTime, 0.9f);
  EXPECT_FLOAT_EQ(out.duration, 0.25f);
  // The comparison is chosen by the key used in the condition: "less" gives Less, with 0.1 as its
  // threshold.
  EXPECT_EQ(out.conditions[0].mode, dw::AnimConditionMode::Less);
}

// Each case breaks one thing in a small controller and lists the position, field path and message
// that must be reported. Clips written inside a state are covered too, and their field paths
// continue from the state, as in states[0].clip.tracks[0].keys[1].time.
TEST(ControllerLoaderTest, BrokenFilesNameFileLineAndField) {
  struct Case {
    const char* name;
    std::string text;
    // Must occur only once in the text. Where a key repeats, the snippet is made longer:
    // "\"name\": \"Idle\"}]" fits only the second of two equal states, because the first is
    // followed by "}," instead.
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // Valid fragments shared by the cases, so that the fault under test is the only one. They carry
  // no outer braces; each case adds its own around them.
  const std::string states = R"("states": [{"name": "Idle"}, {"name": "Run"}])";
  // The line break inside this fragment pushes what follows down a line. That is harmless, because
  // expected positions are computed from the finished text and not written by hand.
  const std::string run =
      R"("parameters": [{"name": "Run", "type": "bool"}, {"name": "Go", "type": "trigger"}],
  )" + states;
  // A wrong value is marked at its key, even when the fault lies in how it relates to something
  // else: a duplicate name at the second "name", a length of 1 s at "length" although the event at
  // 1.5 s makes it too short. A fault of a whole object, such as a second track on one property or
  // a transition with neither conditions nor exitTime, is marked at its opening brace, as is a
  // missing field. Without "states" that is the brace of the root.
  const Case cases[] = {
      {"syntax", "{\n  \"states\": [\n    {\"name\": \"Idle\" \"loop\": true}\n  ]\n}", "\"loop\"",
       "states[0]", "expected ',' or '}'"},
      {"number too large for a double", "{\"states\": [\n {\"name\": \"Idle\", \"speed\": 1e400}]}", "1e400",
       "states[0].speed", "the number is out of range"},
      {"number too large for a float", "{\"states\": [\n {\"name\": \"Idle\", \"speed\": 1e300}]}",
       "\"speed\"", "states[0].speed", "1e+300 is out of range for a float"},
      {"speed written as text", "{\"states\": [\n {\"name\": \"Idle\", \"speed\": \"fast\"}]}", "\"speed\"",
       "states[0].speed", "expected a number, found a string"},
      {"loop written as a number", "{\"states\": [\n {\"name\": \"Idle\", \"loop\": 1}]}", "\"loop\"",
       "states[0].loop", "expected true or false, found an integer"},
      {"state without a name", "{\"states\": [{\"name\": \"Idle\"},\n {\"speed\": 2}]}", "{\"speed\"",
       "states[1].name", "missing"},
      {"int default too large",
       "{\"parameters\": [\n {\"name\": \"Stage\", \"type\": \"int\", \"default\": 3000000000}],\n" + states +
           "}",
       "\"default\"", "parameters[0].default", "3000000000 is out of range (-2147483648..2147483647)"},
      {"int threshold too large",
       "{\"parameters\": [{\"name\": \"Stage\", \"type\": \"int\"}],\n" + states +
           ",\n \"transitions\": [{\"from\": \"Idle\", \"to\": \"Run\",\n \"conditions\": [{\"parameter\": "
           "\"Stage\", \"greater\": 99999999999}]}]}",
       "\"greater\"", "transitions[0].conditions[0].greater", "99999999999 is out of range"},
      {"typo in a field", "{\n  \"states\": [\n    {\"name\": \"Idle\",\n     \"lop\": true}]\n}", "\"lop\"",
       "states[0].lop", "unknown field"},
      {"no states", "{\n  \"parameters\": []\n}", "{", "states", "missing"},
      {"two states with one name", "{\"states\": [{\"name\": \"Idle\"},\n {\"name\": \"Idle\"}]}",
       "\"name\": \"Idle\"}]", "states[1].name", "a state called \"Idle\" already exists"},
      {"unknown default state", "{" + states + ",\n \"defaultState\": \"Sleep\"}", "\"defaultState\"",
       "defaultState", "no state called \"Sleep\""},
      {"negative speed", "{\"states\": [\n {\"name\": \"Idle\", \"speed\": -1}]}", "\"speed\"",
       "states[0].speed", "must be 0 or more"},
      {"unknown parameter type",
       "{\"parameters\": [\n {\"name\": \"Run\", \"type\": \"boolean\"}],\n" + states + "}", "\"type\"",
       "parameters[0].type", "expected bool, int, float or trigger"},
      {"default of the wrong type",
       "{\"parameters\": [\n {\"name\": \"Run\", \"type\": \"int\", \"default\": 0.5}],\n" + states + "}",
       "\"default\"", "parameters[0].default", "a number does not fit a int parameter"},
      {"transition to a missing state",
       "{" + run +
           ",\n \"transitions\": [{\"from\": \"Idle\",\n \"to\": \"Rnu\", \"conditions\": [{\"parameter\": "
           "\"Run\"}]}]}",
       "\"to\"", "transitions[0].to", "no state called \"Rnu\""},
      {"condition on a missing parameter",
       "{" + run +
           ",\n \"transitions\": [{\"from\": \"Idle\", \"to\": \"Run\",\n \"conditions\": [{\"parameter\": "
           "\"Runn\"}]}]}",
       "\"parameter\": \"Runn\"", "transitions[0].conditions[0].parameter", "no parameter called \"Runn\""},
      {"bool compared as a number",
       "{" + run +
           ",\n \"transitions\": [{\"from\": \"Idle\", \"to\": \"Run\",\n \"conditions\": [{\"parameter\": "
           "\"Run\", \"greater\": 1}]}]}",
       "\"greater\"", "transitions[0].conditions[0].greater", "\"Run\" is a bool"},
      {"trigger with a comparison",
       "{" + run +
           ",\n \"transitions\": [{\"from\": \"*\", \"to\": \"Run\",\n \"conditions\": [{\"parameter\": "
           "\"Go\", \"equals\": true}]}]}",
       "\"equals\"", "transitions[0].conditions[0].equals", "\"Go\" is a trigger"},
      {"transition that would always fire",
       "{" + run + ",\n \"transitions\": [\n {\"from\": \"Idle\", \"to\": \"Run\"}]}", "{\"from\"",
       "transitions[0]", "a transition needs conditions or an exitTime"},
      {"keys out of order",
       R"({"states": [{"name": "Idle", "clip": {"tracks": [{"property": "position", "keys": [
  {"time": 1, "value": [0, 0, 0]},
  {"time": 0.5, "value": [1, 0, 0]}]}]}}]})",
       "\"time\": 0.5", "states[0].clip.tracks[0].keys[1].time", "keys must be in time order"},
      {"rotation with two numbers",
       R"({"states": [{"name": "Idle", "clip": {"tracks": [{"property": "rotation", "keys": [
  {"time": 0, "value": [0, 90]}]}]}}]})",
       "\"value\"", "states[0].clip.tracks[0].keys[0].value", "expected [x, y, z]"},
      {"unknown colour property", R"({"states": [{"name": "Idle", "clip": {"tracks": [{"path": "Bulb",
  "property": "Lamp.colour", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}]})",
       "\"property\"", "states[0].clip.tracks[0].property", "unknown property \"Lamp.colour\""},
      {"two tracks on one property", R"({"states": [{"name": "Idle", "clip": {"tracks": [
  {"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
  {"property": "scale", "keys": [{"time": 1, "value": [2, 2, 2]}]}]}}]})",
       "{\"property\": \"scale\", \"keys\": [{\"time\": 1", "states[0].clip.tracks[1]",
       "track 0 already drives this property of the animator's object"},
      {"event argument of no kind",
       R"({"states": [{"name": "Idle", "clip": {"events": [{"time": 0, "operation": "Rewards",
  "argument": [2]}]}}]})",
       "\"argument\"", "states[0].clip.events[0].argument", "expected a bool, number or string"},
      {"event without operation", R"({"states": [{"name": "Idle", "clip": {"events": [
  {"time": 0.5}]}}]})",
       "{\"time\": 0.5}", "states[0].clip.events[0].operation", "missing"},
      {"clip shorter than its events", R"({"states": [{"name": "Idle", "clip": {
  "length": 1, "events": [{"time": 1.5, "operation": "Hit"}]}}]})",
       "\"length\"", "states[0].clip.length", "1 s is shorter than the last key or event (1.5 s)"},
      {"clip name not in clips", "{\"clips\": {},\n \"states\": [{\"name\": \"Idle\", \"clip\": \"Swing\"}]}",
       "\"clip\"", "states[0].clip", "no clip called \"Swing\""},
      {"clip file outside the folder",
       "{\"clips\": {\n \"Swing\": \"../secret.clip.json\"},\n" + states + "}", "\"Swing\"", "clips.Swing",
       "\"../secret.clip.json\" is outside the content folder; clip files are named relative to the "
       "controller's folder"},
      {"clip file from an absolute path", "{\"clips\": {\n \"Swing\": \"/etc/passwd\"},\n" + states + "}",
       "\"Swing\"", "clips.Swing",
       "\"/etc/passwd\" is outside the content folder; clip files are named relative"},
  };
  // Registers the correctly spelled property, so the "Lamp.colour" case fails because of its
  // spelling and not because Lamp has no properties at all. Repeating the call here lets this test
  // run without the one above.
  dw::AnimColorProperties::Add<Lamp>(
      "color", [](const Lamp& l) { return l.color; }, [](Lamp& l, dw::Color c) { l.color = c; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = dw::ParseAnimatorController(c.text, "test.controller.json", "test", ".");
    // error() is only meaningful after a failure, so a text that parses ends the test here; the
    // trace names the case.
    ASSERT_FALSE(result.ok());
    std::string expected = fmt::format("test.controller.json:{}: {}: {}",
                                       dwtest::LineColumn(c.text, c.snippet), c.field, c.message);
    // A substring search, since the error may hold other problems as well, and some cases give
    // only the start of a long message, such as "99999999999 is out of range".
    EXPECT_NE(result.error().find(expected), std::string::npos)
        << "expected: " << expected << "\ngot: " << result.error();
  }
}

// Three independent faults in one file: a negative speed, a repeated state name and a transition
// from a state that does not exist. Finding all three shows that the parser goes on after a
// problem. The transition has an exitTime so that its "from" is its only fault.
TEST(ControllerLoaderTest, EveryProblemOfAFileIsReported) {
  auto result = dw::ParseAnimatorController(R"({
    "states": [{"name": "Idle", "speed": -2}, {"name": "Idle"}],
    "transitions": [{"from": "Nowhere", "to": "Idle", "exitTime": 1}]
  })",
                                            "many.controller.json", "many", ".");
  ASSERT_FALSE(result.ok());
  const std::string& e = result.error();
  EXPECT_NE(e.find("many.controller.json:2:33: states[0].speed"), std::string::npos) << e;
  EXPECT_NE(e.find("many.controller.json:2:48: states[1].name"), std::string::npos) << e;
  EXPECT_NE(e.find("many.controller.json:3:22: transitions[0].from"), std::string::npos) << e;
}

// Follows controllers from files on disk to lookup by name. A controller's name is its path below
// the root without ".controller.json", so a subfolder becomes part of the name.
TEST(ControllerLoaderTest, FolderOfControllersWithClipFiles) {
  Folder folder;
  // The clip path is relative to the controller's own folder, not to the root:
  // "clips/fly.clip.json" here means monsters/clips/fly.clip.json, which is written next.
  folder.Write("monsters/bird.controller.json", R"({
    "clips": {"Fly": "clips/fly.clip.json"},
    "states": [{"name": "Fly", "clip": "Fly", "loop": true}, {"name": "Kill", "clip": "Fly"}]
  })");
  folder.Write("monsters/clips/fly.clip.json",
               R"({"length": 0.8, "events": [{"time": 0.4, "operation": "Flap"}]})");
  // A state needs no clip, so this is a complete controller.
  folder.Write("wheel.controller.json", R"({"states": [{"name": "Swing"}]})");
  // A file with another ending must be passed over; were it parsed as a controller, the whole load
  // would fail.
  folder.Write("notes.txt", "not a controller");

  // The registry is static and outlives a test, so it is emptied first to keep controllers from
  // earlier loads out of the lookups.
  dw::AnimatorControllers::Clear();
  auto loaded = dw::AnimatorControllers::LoadFolder(folder.root());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  dw::AnimatorControllerRef bird = dw::AnimatorControllers::Find("monsters/bird");
  // Fatal, because the lines below read through the reference.
  ASSERT_TRUE(bird);
  EXPECT_EQ(bird->name, "monsters/bird");
  // One clip file serves both states.
  EXPECT_EQ(bird->states[0].clip, bird->states[1].clip);
  EXPECT_EQ(bird->states[0].clip->events[0].operation, "Flap");
  EXPECT_TRUE(dw::AnimatorControllers::Find("wheel"));

  // Scene files name controllers; an unknown name is an error for the scene loader to report.
  dw::AnimatorControllerRef field;
  std::string error;
  EXPECT_TRUE(dw::AssetField<dw::AnimatorControllerRef>::FromName("wheel", field, error));
  // Turns the reference back into the name it was found by, so that a saved name can be loaded
  // again. It runs before the failing lookup, while field is known to hold "wheel".
  EXPECT_EQ(dw::AssetField<dw::AnimatorControllerRef>::ToName(field), "wheel");
  EXPECT_FALSE(dw::AssetField<dw::AnimatorControllerRef>::FromName("whel", field, error));
  EXPECT_EQ(error, "no animator controller named whel");
  // Leaves the shared registry empty for whichever test runs next.
  dw::AnimatorControllers::Clear();
}

// Loading is all or nothing: "a" is valid, "b" uses a clip file with a wrong value, and "c" names
// a clip file that is never written. The two faults must both be reported, and "a" must not become
// available.
TEST(ControllerLoaderTest, FolderWithABrokenClipFileLoadsNothing) {
  Folder folder;
  folder.Write("a.controller.json", R"({"states": [{"name": "Idle"}]})");
  folder.Write("b.controller.json",
               R"({"clips": {"Walk": "walk.clip.json"}, "states": [{"name": "Walk", "clip": "Walk"}]})");
  folder.Write("walk.clip.json", "{\n  \"length\": 1,\n  \"events\": [{\"time\": 0.5, \"operation\": 3}]\n}");
  folder.Write("c.controller.json",
               R"({"clips": {"Run": "run.clip.json"}, "states": [{"name": "Run", "clip": "Run"}]})");

  // Without this, an "a" left from an earlier load could make the last lookup succeed and hide
  // what this load did.
  dw::AnimatorControllers::Clear();
  auto loaded = dw::AnimatorControllers::LoadFolder(folder.root());
  ASSERT_FALSE(loaded.ok());
  // The clip file's own name and line, and the missing file, both reported.
  EXPECT_NE(loaded.error().find("walk.clip.json:3:28: events[0].operation: expected a string"),
            std::string::npos)
      << loaded.error();
  // The unreadable file belongs to a different controller than the wrong value, so finding both
  // messages shows that one bad controller does not end the search for problems in the rest.
  EXPECT_NE(loaded.error().find("cannot read clip file"), std::string::npos) << loaded.error();
  EXPECT_FALSE(dw::AnimatorControllers::Find("a"));
  // A folder that does not exist is a failure, not an empty set of controllers, so a mistyped path
  // does not go unnoticed.
  EXPECT_FALSE(dw::AnimatorControllers::LoadFolder(folder.root() / "missing").ok());
}
