// Clip files: what loads, and how a broken one is reported (file, line, field).
#include "platform/anim/clip_loader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "text_position.h"

namespace {

// Both events are written latest first, so the index checks below pass only if the parser sorts
// them by time. The text also holds a comment line, which strict JSON forbids, so loading at all
// shows that the parser accepts comments.
TEST(ClipLoaderTest, ClipFileLoadsWithEventsInTimeOrder) {
  auto clip = dw::ParseAnimClip(R"({
    // A door swinging open, with its sounds.
    "tracks": [{"path": "Hinge", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]},
                                                                  {"time": 0.6, "value": [0, 90, 0]}]}],
    "events": [{"time": 0.6, "operation": "Slam", "argument": 2}, {"time": 0, "operation": "Creak"}]
  })",
                                "door.clip.json", "door");
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_EQ(clip.value()->name, "door");
  // The file gives no "length", so it is derived from the content. The last key and the last event
  // both sit at 0.6, so this check cannot tell which of the two set it.
  EXPECT_FLOAT_EQ(clip.value()->length, 0.6f) << "the last key or event";
  ASSERT_EQ(clip.value()->events.size(), 2u);
  EXPECT_EQ(clip.value()->events[0].operation, "Creak");
  // "Slam" comes first in the file but has time 0.6 against 0 for "Creak", so it lands at index 1
  // and keeps its own argument through the sort.
  EXPECT_EQ(clip.value()->events[1].argument, dw::MethodArg(2));
}

TEST(ClipLoaderTest, BrokenClipFilesNameFileLineAndField) {
  struct Case {
    const char* name;
    std::string text;
    // Each snippet occurs exactly once in its text, so it marks a single position. Keep that true
    // when adding a case.
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // The expected position depends on the kind of error. A number too large for a double is marked
  // at the number itself, while a bad field value is marked at its key, or at the element when it
  // sits in an array (1e39). A missing field has no text of its own, so the enclosing object's
  // opening brace is marked.
  const Case cases[] = {
      {"comma left out", "{\"events\": [\n  {\"time\": 0 \"operation\": \"Hit\"}]}", "\"operation\"",
       "events[0]", "expected ',' or '}'"},
      {"not an object", "[1, 2]", "[", "$", "expected an object, found an array"},
      {"number too large for a double",
       "{\"length\": 1,\n \"events\": [{\"time\": 1e400, \"operation\": \"Hit\"}]}", "1e400",
       "events[0].time", "the number is out of range"},
      {"time too large for a float", "{\"events\": [\n {\"time\": 1e300, \"operation\": \"Hit\"}]}",
       "\"time\"", "events[0].time", "1e+300 is out of range for a float"},
      {"key value too large for a float",
       "{\"tracks\": [{\"property\": \"scale\", \"keys\": [\n {\"time\": 0, \"value\": [1, 1e39, 1]}]}]}",
       "1e39", "tracks[0].keys[0].value[1]", "1e+39 is out of range for a float"},
      {"whole argument beyond an int",
       "{\"events\": [\n {\"time\": 0, \"operation\": \"Count\", \"argument\": 4294967296}]}", "\"argument\"",
       "events[0].argument", "4294967296 is out of range (-2147483648..2147483647)"},
      {"time written as text", "{\"events\": [\n {\"time\": \"soon\", \"operation\": \"Hit\"}]}", "\"time\"",
       "events[0].time", "expected a number, found a string"},
      {"operation written as a number", "{\"events\": [\n {\"time\": 0, \"operation\": 7}]}", "\"operation\"",
       "events[0].operation", "expected a string, found an integer"},
      {"track without a property", "{\"tracks\": [\n {\"keys\": [{\"time\": 0, \"value\": [0, 0, 0]}]}]}",
       "{\"keys\"", "tracks[0].property", "missing"},
      {"track without keys", "{\"tracks\": [\n {\"property\": \"position\"}]}", "{\"property\"",
       "tracks[0].keys", "expected an array of at least one key"},
      {"key without a time",
       "{\"tracks\": [{\"property\": \"position\", \"keys\": [\n {\"value\": [0, 0, 0]}]}]}", "{\"value\"",
       "tracks[0].keys[0].time", "missing"},
      {"active written as a number",
       "{\"tracks\": [{\"property\": \"active\", \"keys\": [\n {\"time\": 0, \"value\": 1}]}]}", "\"value\"",
       "tracks[0].keys[0].value", "expected true or false, found an integer"},
      {"typo in a field", "{\"events\": [],\n \"lenght\": 2}", "\"lenght\"", "lenght", "unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = dw::ParseAnimClip(c.text, "swing.clip.json", "swing");
    // A fatal check, because error() is read below; one text that parses ends the whole test, not
    // just its case.
    ASSERT_FALSE(result.ok());
    std::string expected =
        fmt::format("swing.clip.json:{}: {}: {}", dwtest::LineColumn(c.text, c.snippet), c.field, c.message);
    EXPECT_NE(result.error().find(expected), std::string::npos)
        << "expected: " << expected << "\ngot: " << result.error();
  }
}

}  // namespace
