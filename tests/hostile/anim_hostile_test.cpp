// Hostile animation controllers and clip files under content/anim: loaded at start-up (and under
// --check) even when no scene uses them, so each is refused with one located message.
#include <gtest/gtest.h>

#include "hostile_run.h"

namespace {

using dwtest::HostileCase;
using dwtest::Located;

// Builds a case for one controller file. `text` is used twice, as the file's content and for
// working out the expected place, so `snippet` must occur in it. `path` names the JSON value the
// message has to blame.
HostileCase ControllerCase(const char* name, const std::string& args, const std::string& text,
                           const std::string& snippet, const std::string& path, const std::string& message) {
  return {name, "anim/h.controller.json",
          text, args,
          2,    Located("h.controller.json", text, snippet, path, message)};
}

TEST(AnimHostileInput, EachControllerIsRefusedWithOneLocatedMessage) {
  // 1e400 is valid JSON but beyond the largest double, about 1.8e308.
  const std::string huge = R"({"states": [{"name": "Idle", "speed": 1e400}]})";
  // At this speed the 0.001 s loop would pass its event about 1e33 times per second of play, so
  // the speed has to be refused at load.
  const std::string fast = R"({"states": [{"name": "Spin", "loop": true, "speed": 1e30,
    "clip": {"length": 0.001, "events": [{"time": 0.0005, "operation": "Step"}]}}]})";
  const std::string deep = "{\"states\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  const std::string outside =
      R"({"clips": {"Walk": "../../../etc/passwd"}, "states": [{"name": "Idle", "clip": "Walk"}]})";
  const std::string clipFolder =
      R"({"clips": {"Walk": "walk"}, "states": [{"name": "Idle", "clip": "Walk"}]})";
  // The 201st bracket is reached by taking element 0 two hundred times. Its column is 11
  // characters of `{"states": ` plus 200 brackets plus 1, which is 212.
  std::string deepPath = "states";
  for (int i = 0; i < 200; ++i) deepPath += "[0]";
  // The answer must be the same whether content is only checked or the program really starts.
  for (const char* args : {"--check", "--headless --frames 2"}) {
    const HostileCase cases[] = {
        ControllerCase("a number beyond a double", args, huge, "1e400", "states[0].speed",
                       "the number is out of range"),
        ControllerCase("speed 1e30 on a 0.001 s loop with an event", args, fast, "\"speed\"",
                       "states[0].speed", "must be at most 100"),
        // Refused where the 201st level opens: after `{"states": ` and 200 brackets.
        {"nested 100000 levels deep", "anim/h.controller.json", deep, args, 2,
         "h.controller.json:1:212: " + deepPath + ": values are nested too deeply (more than 200 levels)"},
        ControllerCase("a clip file outside the content folder", args, outside, "\"Walk\"", "clips.Walk",
                       "\"../../../etc/passwd\" is outside the content folder"),
    };
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(args);
      dwtest::ExpectAnswer(c);
    }
  }
  // Kept out of the table because it needs a folder made first, where the clip name "walk" leads:
  // beside the controller, under anim.
  HostileCase folder =
      ControllerCase("a clip file that is a folder", "--check", clipFolder, "\"Walk\"", "clips.Walk",
                     "cannot read clip file {content}/anim/walk: it is a folder, not a file");
  dwtest::ExpectAnswer(folder, [](dwtest::HostileFolders& f) { f.MakeFolder("anim/walk"); });
}

}  // namespace
