// Hostile settings files: materials, navigation, the local services' settings and keys. Each is
// refused with one located message. (The remote configuration is read by a fetch during play;
// its hostile values are in tests/platform/services/remote_config_test.cpp.)
#include <gtest/gtest.h>

#include <regex>

#include "hostile_run.h"
#include "platform/services/service_keys.h"

namespace {

using dwtest::HostileCase;
using dwtest::Located;

// The game's own file with its first occurrence of `number` written as 1e400.
std::string WithHugeNumber(const std::string& file, const std::string& number) {
  // Starting from the shipped file keeps the rest of it valid, so the number put in is what gets
  // it refused.
  std::string text = dwtest::ReadFileBytes(std::filesystem::path(DW_CONTENT_PATH) / file);
  // This is a plain text search: "0.2" would also be found inside "0.25". The number passed must
  // first occur at the key the case expects.
  size_t at = text.find(number);
  EXPECT_NE(at, std::string::npos) << file;
  return text.replace(at, number.size(), "1e400");
}

TEST(SettingsHostileInput, EachFileIsRefusedWithOneLocatedMessage) {
  // The first "0.2" in services.json has to be the one at ads.initLatency. An edit that puts the
  // same digits earlier in the file moves the fault to another key and fails the case.
  const std::string services = WithHugeNumber("services.json", "0.2");
  const std::string materials =
      R"({"materials": {"Floor": {"shader": "Lit", "mainTextureScale": [1e400, 6]}}})";
  const std::string navigation = WithHugeNumber("navigation.json", "0.5");
  // The services case plays two frames, while the other two files are already read by --check.
  const HostileCase cases[] = {
      {"services.json: a number beyond a double", "services.json", services, "--headless --frames 2", 2,
       Located("services.json", services, "1e400", "ads.initLatency", "the number is out of range")},
      {"materials.json: a number beyond a double", "materials.json", materials, "--check", 2,
       Located("materials.json", materials, "1e400", "materials.Floor.mainTextureScale[0]",
               "the number is out of range")},
      {"navigation.json: a number beyond a double", "navigation.json", navigation, "--check", 2,
       Located("navigation.json", navigation, "1e400", "agentRadius", "the number is out of range")},
  };
  for (const HostileCase& c : cases) dwtest::ExpectAnswer(c);
  for (const char* file : {"materials.json", "navigation.json", "services.json"}) {
    // A folder has no text to point into, so the position is the start, 1:1, and the path is the
    // root, $.
    dwtest::ExpectAnswer({file, "", "", "--headless --frames 2", 2,
                          std::string(file) + ":1:1: $: cannot read the file: it is a folder, not a file"},
                         [file](dwtest::HostileFolders& f) { f.MakeFolder(file); });
  }
}

TEST(SettingsHostileInput, ServiceKeysBeyondADoubleAreRefusedWithTheirPlace) {
  dwtest::TempFolder folder;
  const std::string text = "{\n  \"adsAppKey\": 1e400\n}";
  dwtest::WriteFileBytes(folder / "service_keys.json", text);
  // The loader is called directly here, without running the program, so the error comes back as a
  // value.
  auto keys = dw::LoadServiceKeys(folder / "service_keys.json");
  ASSERT_FALSE(keys.ok());
  // This message has no JSON path between position and text, so it is put together here and not by
  // Located.
  EXPECT_NE(keys.error().find("service_keys.json:" + dwtest::LineColumn(text, "1e400") +
                              ": the number is out of range"),
            std::string::npos)
      << keys.error();
}

}  // namespace
