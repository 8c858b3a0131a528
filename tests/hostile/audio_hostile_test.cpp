// Hostile sound and voice lists: refused at start-up with one located message, and a clip file
// that leaves the content folder is refused before it is opened.
#include <gtest/gtest.h>

#include "hostile_run.h"

namespace {

using dwtest::HostileCase;
using dwtest::Located;

// Pairs broken lists with the command line that makes the program load them and the answer it has
// to give, then hands each pair to ExpectAnswer, which runs the program on a fresh copy of the
// content folder. Located works out the expected line and column from the same text that is
// written, so the two cannot drift apart. The folder case has no bytes to write and changes the
// content copy through the hook instead.
TEST(AudioHostileInput, EachListIsRefusedWithOneLocatedMessage) {
  const std::string sounds =
      R"({"clips": [{"name": "Beep", "duration": 1e400, "layers": [{"wave": "sine"}]}]})";
  // The bad gain stands on the second line of this text, so the expected position also tests the
  // line count.
  const std::string voices = R"({"clips": [{"name": "v1", "file": "voice/voiceCharacter1.ogg", "text": "x"},
    {"name": "v2", "file": "voice/v.ogg", "text": "x", "gain": 1e400}]})";
  const std::string outside = R"({"clips": [{"name": "v1", "file": "../../../../etc/passwd", "text": "x"}]})";
  const HostileCase cases[] = {
      {"sounds.json: a number beyond a double", "audio/sounds.json", sounds, "--check", 2,
       Located("sounds.json", sounds, "1e400", "clips[0].duration", "the number is out of range")},
      {"voices.json: a number beyond a double", "audio/voices.json", voices, "--headless --frames 2", 2,
       Located("voices.json", voices, "1e400", "clips[1].gain", "the number is out of range")},
      {"voices.json: a file outside the content folder", "audio/voices.json", outside,
       "--headless --frames 2", 2,
       Located("voices.json", outside, "\"file\"", "clips[0].file",
               "\"../../../../etc/passwd\" is outside the content folder")},
  };
  for (const HostileCase& c : cases) dwtest::ExpectAnswer(c);
  dwtest::ExpectAnswer({"sounds.json is a folder", "", "", "--check", 2,
                        "sounds.json:1:1: $: cannot read the audio manifest: it is a folder, not a file"},
                       [](dwtest::HostileFolders& f) { f.MakeFolder("audio/sounds.json"); });
}

}  // namespace
