// Hostile scene, template and project files against the real program: each is refused with one
// located message and status 2 (or, where it is harmless, accepted), never a crash or a hang,
// and a refused run writes nothing to the data folder.
#include <gtest/gtest.h>

#include "hostile_run.h"

namespace {

using dwtest::HostileCase;
using dwtest::Located;

// Writes hostile scene texts as scenes/h.json in a copy of the content folder and runs the program
// on that file with these arguments; ExpectAnswer fills in {content} for each case. SceneCase
// serves inputs whose fault can be found by searching the text for a snippet, and Objects wraps
// components in the smallest scene that holds them. Cases with a position that is easier to count,
// or with none, spell out the expected message. The last test holds the other side of the limits:
// odd or large files that must load.
const std::string kRun = "--headless --frames 2 --scene {content}/scenes/h.json";

HostileCase SceneCase(const char* name, const std::string& text, const std::string& snippet,
                      const std::string& path, const std::string& message) {
  return {name, "scenes/h.json", text, kRun, 2, Located("h.json", text, snippet, path, message)};
}

std::string Objects(const std::string& components) {
  return "{\"objects\": [{\"name\": \"A\", \"components\": [" + components + "]}]}";
}

TEST(SceneHostileInput, EachIsRefusedWithOneLocatedMessage) {
  const std::string huge = R"({"objects": [{"name": "A", "transform": {"position": [0, 1e400, 0]}}]})";
  // The brackets are balanced, so the depth is the one thing to object to.
  const std::string deep = "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The first 0 is at column 14 and each further item two columns on. Item 100001, the first
  // beyond the limit, is therefore at 14 + 2 * 100000 = 200014, the column expected below.
  std::string longArray = "{\"objects\": [0";
  for (int i = 0; i < 200000; ++i) longArray += ",0";
  longArray += "]}";
  // 1000 arrays of 500 numbers: each array is short, the whole is too many values.
  std::string manyValues = "{\"objects\": [], \"x\": [";
  // That makes 1000 * 500 = 500000 numbers, twice the 250000 allowed for a file, while 500 is far
  // below the 100000 allowed for one array.
  for (int i = 0; i < 1000; ++i) {
    manyValues += i ? ",[0" : "[0";
    for (int k = 1; k < 500; ++k) manyValues += ",0";
    manyValues += "]";
  }
  manyValues += "]}";
  // Spaces after a complete scene leave the JSON valid, so the size alone, 17 * 2^20 bytes, is
  // what gets it refused.
  std::string large = "{\"objects\": []}" + std::string((size_t{17} << 20), ' ');
  // The byte 0xFF occurs nowhere in valid UTF-8. The escaped quote after it also ends the hex
  // escape, which would otherwise take in any hex digits that follow.
  const std::string badUtf8 = "{\"objects\": [{\"name\": \"caf\xff\"}]}";
  // The NUL is added as a char, because a string built from a plain literal would end at it.
  const std::string nul = std::string("{\"objects\": [") + '\0' + "]}";
  const std::string sphere = Objects(R"({"type": "SphereCollider", "radius": -1})");
  // The collider comes first, so the bad mass belongs to components[1] and the test sees that the
  // index is right.
  const std::string body = Objects(R"({"type": "BoxCollider"}, {"type": "Rigidbody", "mass": -2})");
  const std::string box = Objects(R"({"type": "BoxCollider", "size": [-1, 1, 1]})");
  const std::string capsule = Objects(R"({"type": "CapsuleCollider", "height": 1e30})");
  const std::string walker = Objects(R"({"type": "CharacterController", "mass": 0})");
  const std::string scale = R"({"objects": [{"name": "A", "transform": {"scale": 1e30}}]})";
  const std::string font = Objects(R"({"type": "TextMesh", "text": "x", "font": "../../../../etc/passwd"})");
  const std::string outside = R"({"objects": [{"template": "../../../../etc/passwd"}]})";
  const HostileCase cases[] = {
      SceneCase("a number beyond a double", huge, "1e400", "objects[0].transform.position[1]",
                "the number is out of range"),
      // Refused where the 201st level opens: after `{"objects": ` and 200 brackets.
      {"nested 100000 levels deep", "scenes/h.json", deep, kRun, 2,
       "h.json:1:213: objects" +
           [] {
             // One "[0]" for each of the 200 arrays already open. The text before them is 12
             // characters long, so the bracket that goes too deep is at column 12 + 200 + 1 = 213.
             std::string p;
             for (int i = 0; i < 200; ++i) p += "[0]";
             return p;
           }() +
           ": values are nested too deeply (more than 200 levels)"},
      {"an array of 200001 numbers", "scenes/h.json", longArray, kRun, 2,
       "h.json:1:200014: objects: an array holds more than 100000 items"},
      {"half a million values", "scenes/h.json", manyValues, kRun, 2,
       "the file holds more than 250000 values"},
      {"a file of 17 MB", "scenes/h.json", large, kRun, 2, "h.json: the file is larger than 16 MB"},
      SceneCase("a name that is not UTF-8", badUtf8, "\xff", "objects[0].name",
                "a string holds byte 0xFF, which is not UTF-8"),
      SceneCase("a NUL byte", nul, std::string(1, '\0'), "objects[0]",
                "unexpected character byte 0x00; expected a value"),
      SceneCase("a negative radius", sphere, "\"radius\"", "objects[0].components[0].radius",
                "SphereCollider: radius must be 0..10000"),
      SceneCase("a negative mass", body, "\"mass\"", "objects[0].components[1].mass",
                "Rigidbody: mass must be above 0 and at most 1000000"),
      SceneCase("a negative size", box, "\"size\"", "objects[0].components[0].size",
                "BoxCollider: size must be 0..10000 in each direction"),
      SceneCase("a capsule 1e30 high", capsule, "\"height\"", "objects[0].components[0].height",
                "CapsuleCollider: height must be 0..10000"),
      SceneCase("a walker of no mass", walker, "\"mass\"", "objects[0].components[0].mass",
                "CharacterController: mass must be above 0 and at most 1000000"),
      SceneCase("a scale of 1e30", scale, "\"scale\"", "objects[0].transform.scale",
                "a scale is at most 10000 in each direction"),
      SceneCase("a font outside the font folders", font, "\"font\"", "objects[0].components[0].font",
                "TextMesh: \"../../../../etc/passwd\" is outside the content folder"),
      SceneCase("a template outside the content folder", outside, "\"../../../../etc/passwd\"",
                "objects[0].template", "\"../../../../etc/passwd\" is outside the content folder"),
      {"the scene is a folder", "", "", "--headless --frames 2 --scene {content}/scenes", 2,
       "cannot read {content}/scenes: it is a folder, not a file"},
      {"the scene is a device", "", "", "--headless --frames 2 --scene /dev/zero", 2,
       "cannot read /dev/zero: it is not a regular file"},
  };
  for (const HostileCase& c : cases) dwtest::ExpectAnswer(c);
}

TEST(SceneHostileInput, AFolderInPlaceOfProjectJsonIsNamedAsSuch) {
  // A normal start and --check must give the same answer, hence the same expectation twice.
  dwtest::ExpectAnswer({"project.json is a folder", "", "", "--headless --frames 2", 2,
                        "project.json: it is a folder, not a file"},
                       [](dwtest::HostileFolders& f) { f.MakeFolder("project.json"); });
  dwtest::ExpectAnswer({"project.json is a folder, with --check", "", "", "--check", 2,
                        "project.json: it is a folder, not a file"},
                       [](dwtest::HostileFolders& f) { f.MakeFolder("project.json"); });
}

TEST(SceneHostileInput, AByteOrderMarkAndManyRootObjectsAreAccepted) {
  // 100000 objects is exactly the most an array may hold. Objects and names together come to about
  // 200000 values, which stays below the limit of 250000 for a file.
  std::string roots = "{\"objects\": [";
  for (int i = 0; i < 100000; ++i)
    roots += (i ? ",{\"name\": \"o" : "{\"name\": \"o") + std::to_string(i) + "\"}";
  roots += "]}";
  // With status 0 and an empty message, ExpectAnswer checks just the status and that the run did
  // not hang.
  const HostileCase cases[] = {
      {"a byte order mark", "scenes/h.json", "\xEF\xBB\xBF{\"objects\": [{\"name\": \"A\"}]}", kRun, 0, ""},
      {"100000 root objects", "scenes/h.json", roots, "--check --scene {content}/scenes/h.json", 0, ""},
  };
  for (const HostileCase& c : cases) dwtest::ExpectAnswer(c);
}

}  // namespace
