// Settings of the local services: the shipped files load, `--ads` and services.json say clearly
// what is wrong, and the keys file never echoes a key.

#include "platform/services/service_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/services/service_keys.h"
#include "services_fixture.h"
#include "text_position.h"

namespace {

using dw::AdFill;

// Checks the three ways settings reach the local services: the services.json file, the ads option
// and the keys file, first each alone and then together through an install. The error cases
// compare the wording, because a message has to name the place and the field, and for the keys
// file it must do so without showing the content. Expected positions are worked out from the text
// of the case and not written down as numbers.
TEST(ServiceSettings, TheShippedFilesLoad) {
  auto settings = dw::LoadServiceSettings(std::filesystem::path(DW_CONTENT_DIR) / "services.json");
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->ads.fill, AdFill::Fill);
  EXPECT_FALSE(settings->ads.placements.empty());
  // The default keys file must load too and must hold at least the ad key and the attribution
  // token.
  auto keys = dw::LoadServiceKeys(dw::DefaultServiceKeysFile());
  ASSERT_TRUE(keys) << keys.error();
  EXPECT_FALSE(keys->adAppKey.empty());
  EXPECT_FALSE(keys->attributionAppToken.empty());
}

// One option text with the settings expected after it. Where ok is false, the expected values are
// the defaults: Fill, 1 s of latency and 15 s of video.
struct AdsOptionCase {
  const char* value;
  bool ok;
  AdFill fill;
  double loadLatency;
  double rewardedLength;
  const char* error;  // part of the message when not ok
};

TEST(ServiceSettings, AdsOptionSetsFillLatencyAndVideoLength) {
  // The words are separated by commas and may come in any order. "showfail,video=3,latency=0" sets
  // all three values, while "video=4" leaves fill and latency at their defaults.
  const AdsOptionCase cases[] = {
      {"fill", true, AdFill::Fill, 1.0, 15.0, ""},
      {"nofill", true, AdFill::NoFill, 1.0, 15.0, ""},
      {"fail,latency=2.5", true, AdFill::Fail, 2.5, 15.0, ""},
      {"showfail,video=3,latency=0", true, AdFill::ShowFail, 0.0, 3.0, ""},
      {"video=4", true, AdFill::Fill, 1.0, 4.0, ""},
      {"", false, AdFill::Fill, 1.0, 15.0, "is empty"},
      {"full", false, AdFill::Fill, 1.0, 15.0, "\"full\" is not a setting"},
      {"nofill,,fill", false, AdFill::Fill, 1.0, 15.0, "empty word"},
      {"latency=-1", false, AdFill::Fill, 1.0, 15.0, "needs a number of seconds"},
      {"video=ten", false, AdFill::Fill, 1.0, 15.0, "needs a number of seconds"},
      {"nofill,speed=2", false, AdFill::Fill, 1.0, 15.0, "\"speed=2\" is not a setting"},
  };
  for (const auto& c : cases) {
    // Fresh settings for each case, so a value from one case can't pass for the result of the
    // next.
    dw::LocalServiceSettings s;
    auto result = dw::ApplyAdsOption(s, c.value);
    EXPECT_EQ(result.ok(), c.ok) << c.value << ": " << result.error();
    // Every text contains the empty one, so this check also holds for the cases that succeed.
    EXPECT_THAT(result.error(), ::testing::HasSubstr(c.error)) << c.value;
    // A refused value changes nothing, not even the words before the bad one.
    EXPECT_EQ(s.ads.fill, c.fill) << c.value;
    // One fill word sets both the ad service and the app-open ads.
    EXPECT_EQ(s.appOpenAds.fill, c.fill) << c.value;
    EXPECT_DOUBLE_EQ(s.ads.loadLatency, c.loadLatency) << c.value;
    EXPECT_DOUBLE_EQ(s.ads.rewardedLength, c.rewardedLength) << c.value;
  }
}

TEST(ServiceSettings, ServicesJsonProblemsNameTheFieldOrThePlace) {
  struct Case {
    std::string text;
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // A missing field has no place of its own, so that case points at the brace of the object it
  // belongs in. The snippet "fill" with a line break behind it finds the bare value and not the
  // quoted key before it.
  const Case cases[] = {
      {R"({"ads": {"loadLatancy": 1}})", "\"loadLatancy\"", "ads.loadLatancy", "unknown field"},
      {R"({"ads": {"loadLatency": -1}})", "\"loadLatency\"", "ads.loadLatency",
       "must be a number of seconds"},
      {R"({"ads": {"fill": "always"}})", "\"fill\"", "ads.fill",
       "must be one of fill, nofill, fail, showfail"},
      {R"({"ads": {"networks": []}})", "\"networks\"", "ads.networks",
       "must be a list of at least one network"},
      {R"({"ads": {"ecpm": {"banner": [2, 1]}}})", "\"banner\"", "ads.ecpm.banner", "must be [low, high]"},
      {R"({"remoteConfig": {"outcome": "maybe"}})", "\"outcome\"", "remoteConfig.outcome",
       "must be one of success"},
      {R"({"social": {"initSucceeds": "yes"}})", "\"initSucceeds\"", "social.initSucceeds",
       "expected true or false"},
      {"{\n  \"ads\": {\n    \"fill\": fill\n  }\n}", "fill\n", "ads.fill", "unexpected character 'f'"},
      {"[1, 2]", "[", "$", "expected an object"},
      {"{\"ads\": {\n  \"loadLatency\": 1e400}}", "1e400", "ads.loadLatency", "the number is out of range"},
      {"{\"ads\": {\n  \"seed\": -3}}", "\"seed\"", "ads.seed",
       "-3 is out of range (0..9223372036854775807)"},
      {"{\"ads\": {\n  \"seed\": 2.5}}", "\"seed\"", "ads.seed", "expected a whole number, found a number"},
      {"{\"ads\": {\"placements\": [\n  {\"name\": \"x\", \"rewardAmount\": 3000000000}]}}",
       "\"rewardAmount\"", "ads.placements[0].rewardAmount",
       "3000000000 is out of range (-2147483648..2147483647)"},
      {"{\"ads\": {\"networks\": [\n  {\"instances\": [\"a\"]}]}}", "{\"instances\"", "ads.networks[0].name",
       "missing"},
      {"{\"attribution\": {\n  \"deferredDeeplink\": 3}}", "\"deferredDeeplink\"",
       "attribution.deferredDeeplink", "must be a link or null"},
  };
  for (const Case& c : cases) {
    auto result = dw::ParseServiceSettings(c.text, "services.json");
    EXPECT_FALSE(result) << c.text;
    std::string expected =
        fmt::format("services.json:{}: {}: {}", dwtest::LineColumn(c.text, c.snippet), c.field, c.message);
    EXPECT_THAT(result.error(), ::testing::HasSubstr(expected)) << c.text;
  }
  // Settings that are right must still pass, and both a changed and an untouched field are looked
  // at.
  auto fine = dw::ParseServiceSettings(
      R"({"ads": {"fill": "nofill", "seed": 3}, "attribution": {"deferredDeeplink": "game://open"}})",
      "services.json");
  ASSERT_TRUE(fine) << fine.error();
  EXPECT_EQ(fine->ads.fill, AdFill::NoFill);
  EXPECT_EQ(fine->ads.seed, 3u);
  EXPECT_EQ(fine->attribution.deferredDeeplink, std::optional<std::string>("game://open"));
  EXPECT_DOUBLE_EQ(fine->ads.loadLatency, 1.0) << "fields left out keep their defaults";
}

TEST(ServiceKeysFile, ProblemsNeverQuoteAKey) {
  dwtest::ServicesFolder folder;
  const std::string key = "K3Y-6f1d2c7a-never-print";
  const std::string cases[] = {
      "{ \"adAppKey\": \"" + key + "\" ",                            // cut short
      "{ \"adAppKey\": \"" + key + "\", }x",                         // garbage behind
      "{ \"adAppKee\": \"" + key + "\" }",                           // misspelt field
      "{ \"" + key + "\": \"value\" }",                              // a key pasted as a field name
      "{ \"adAppKey\": [\"" + key + "\"] }",                         // not a string
      "{ \"adAppKey\": \"" + key + "\", \"adTestAppKey\": 1e400 }",  // a number too large
  };
  for (const std::string& text : cases) {
    dwtest::WriteText(folder.root() / "keys.json", text);
    auto keys = dw::LoadServiceKeys(folder.root() / "keys.json");
    ASSERT_FALSE(keys) << text;
    EXPECT_THAT(keys.error(), ::testing::HasSubstr("keys.json:1:")) << text;
    // Looks for the first three characters only, so a message that quotes just the beginning of
    // the key fails as well.
    EXPECT_THAT(keys.error(), ::testing::Not(::testing::HasSubstr("K3Y"))) << keys.error();
  }
  dwtest::WriteText(folder.root() / "keys.json", "{ \"adAppKey\": \"" + key + "\" }");
  auto keys = dw::LoadServiceKeys(folder.root() / "keys.json");
  ASSERT_TRUE(keys);
  // The value is intact and can be had by asking for it with reveal, while formatting the same
  // object prints only the mask.
  EXPECT_EQ(keys->adAppKey.reveal(), key);
  EXPECT_EQ(fmt::format("key {}", keys->adAppKey), "key <hidden>");
}

TEST(InstallFromFiles, AppliesAdsAndOfflineAndRefusesBadInput) {
  dw::LogCapture quiet;
  // The refused cases are expected to fail, so their messages are kept off the console. The end of
  // the test switches the output on again.
  dw::SetLogToStderr(false);
  struct Case {
    const char* name;
    std::string servicesJson;
    std::string ads;
    bool offline;
    bool ok;
    const char* error;
    // Has a default, so only the last case needs to set it.
    bool noDataFolder = false;
  } cases[] = {
      {"plain", "{}", "", false, true, ""},
      {"ads_and_offline", R"({"ads": {"fill": "fill"}})", "nofill,latency=3", true, true, ""},
      {"bad_ads", "{}", "sometimes", false, false, "--ads sometimes"},
      {"bad_file", R"({"ads": 3})", "", false, false, "services.json:1:2: ads: expected an object"},
      {"no_data_folder", "{}", "", false, false, "no data folder", true},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and engine, so that no services or files of an earlier one are
    // still there.
    dwtest::ServicesFolder folder;
    dw::Engine engine;
    dwtest::WriteText(folder.content() / "services.json", c.servicesJson);
    dw::LocalServicesOptions options;
    options.contentFolder = folder.content();
    // Left unset for the last case, which must be refused for that reason alone, as its
    // services.json is valid.
    if (!c.noDataFolder) options.dataFolder = folder.data();
    options.ads = c.ads;
    options.offline = c.offline;
    auto installed = dw::InstallLocalServices(engine, options);
    ASSERT_EQ(installed.ok(), c.ok) << c.name << ": " << installed.error();
    if (!c.ok) {
      EXPECT_THAT(installed.error(), ::testing::HasSubstr(c.error)) << c.name;
      // A refused install must leave nothing behind in the engine, not even services that are half
      // set up.
      EXPECT_EQ(engine.GetSystem<dw::Services>(), nullptr) << c.name;
      continue;
    }
    dw::LocalServices& s = **installed;
    // The services reached through the global access are the very object that was installed.
    EXPECT_EQ(&dw::Services::Get(), &s);
    EXPECT_EQ(s.reachability().isOnline(), !c.offline) << c.name;
    // No keys file was named in the options, so the default one must have been loaded.
    EXPECT_FALSE(s.keys().adAppKey.empty()) << "the build's keys file";
    // Only "ads_and_offline" gets here. Its file asks for fill and its option for nofill, so the
    // option wins over the file.
    if (!c.ads.empty()) {
      EXPECT_EQ(s.settings().ads.fill, AdFill::NoFill);
      EXPECT_DOUBLE_EQ(s.settings().ads.loadLatency, 3.0);
    }
  }
  dw::SetLogToStderr(true);
}

}  // namespace
