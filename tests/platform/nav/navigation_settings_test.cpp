// The project's navigation settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/nav/navigation.h"
#include "temp_folder.h"

using namespace dw;

namespace {

// Gives the parser settings as text and the loader settings as files. A good text may leave keys
// out, and these keep their defaults; a bad one must be refused with a message that tells the
// place and the reason. A file that does not exist is no error and yields the defaults.
TEST(NavigationSettingsTest, ReadsWhatIsWrittenAndRefusesBadFilesWithWhereAndWhy) {
  struct Case {
    const char* name;
    const char* text;
    // Looked for anywhere in the message, so a case can give only the part that matters. An
    // unknown key is reported where the key starts (3:3, after two spaces), a bad value where the
    // value starts: in { "agentHeight": "tall" } that is column 18.
    const char* error;  // "" when the file is fine
  };
  const Case cases[] = {
      {"some keys", "{ \"agentRadius\": 0.75, \"agentSlope\": 30 }", ""},
      {"comments allowed", "// agent size\n{ \"agentClimb\": 0.25 }", ""},
      {"unknown key", "{\n  \"agentRadius\": 0.5,\n  \"agentWidth\": 1\n}",
       "nav.json:3:3: agentWidth: NavigationSettings has no field \"agentWidth\""},
      {"not a number", "{ \"agentHeight\": \"tall\" }", "nav.json:1:18: agentHeight: expected a number"},
      {"radius zero", "{ \"agentRadius\": 0 }",
       "nav.json:1:18: agentRadius: agentRadius must be > 0, found 0"},
      {"slope too steep", "{\n\"agentSlope\": 90 }",
       "nav.json:2:15: agentSlope: agentSlope must be in 0..89, found 90"},
      {"cell too small", "{ \"cellSize\": 0.001 }", "cellSize must be in 0.01..2, found 0.001"},
      {"syntax", "{ \"agentRadius\": 0.5 ", "nav.json:1:"},
      {"not an object", "[1, 2]", "nav.json:1:1: "},
  };
  RegisterNavTypes();  // messages name the record
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ParseNavigationSettings("nav.json", c.text);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(r.ok()) << r.error();
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
  auto partial = ParseNavigationSettings("nav.json", "{ \"agentRadius\": 0.75 }");
  ASSERT_TRUE(partial.ok());
  EXPECT_FLOAT_EQ(partial->agentRadius, 0.75f);
  EXPECT_FLOAT_EQ(partial->agentHeight, NavigationSettings{}.agentHeight)
      << "keys not written keep their defaults";
}

TEST(NavigationSettingsTest, MissingFileGivesTheDefaults) {
  dwtest::TempFolder dir("dw-nav-settings");
  // Nothing has been written to the folder yet, so the result must be ok and not an error about
  // the path.
  auto missing = LoadNavigationSettings((dir / "none.json").string());
  ASSERT_TRUE(missing.ok());
  EXPECT_FLOAT_EQ(missing->agentRadius, NavigationSettings{}.agentRadius);
  dir.Write("navigation.json", "{ \"agentHeight\": 1.5 }");
  auto read = LoadNavigationSettings((dir / "navigation.json").string());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FLOAT_EQ(read->agentHeight, 1.5f);
}

}  // namespace
