// No app key, ad unit or token reaches the log or the trace, on the paths that work and on the
// ones that fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/services/local_app_open_ads.h"
#include "services_fixture.h"

namespace {

// Plants recognisable keys in a keys file, runs the services through start, loading, showing and a
// few refused calls, and then searches each captured log and trace line for them. The capture
// starts before the services are installed, so lines written while the keys are read count too.
// The checks before the search make sure that there was something to find.
class SecretsTest : public dwtest::ServicesTest {};

TEST_F(SecretsTest, NoKeyOrTokenAppearsInTheLogOrTheTrace) {
  dwtest::WriteText(folder.content() / "remote_config.json", R"({ "Time_Show_Ads": 60 })");
  // All four values share the prefix "S3CRET", so a single search finds any of them, also when
  // only the beginning of one was printed.
  const std::string adKey = "S3CRET-ad-key-4b1e";
  const std::string testKey = "S3CRET-test-key-77aa";
  const std::string adUnit = "S3CRET-unit-0c9d";
  const std::string token = "S3CRET-token-e2f0";
  dwtest::WriteText(folder.root() / "keys.json",
                    fmt::format(R"({{"adAppKey": "{}", "adTestAppKey": "{}", "appOpenAdUnit": "{}",
                                    "attributionAppToken": "{}"}})",
                                adKey, testKey, adUnit, token));
  CaptureTrace("all");
  std::vector<std::string> serviceLog;
  {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = folder.data();
    options.keysFile = folder.root() / "keys.json";
    auto installed = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(installed) << installed.error();
    dw::Services& s = **installed;
    const dw::ServiceKeys& keys = s.keys();
    // Proves that the planted keys are the ones in use. With other keys the search at the end
    // would pass without testing anything.
    ASSERT_EQ(keys.adAppKey.reveal(), adKey);

    // Everything the game does with its keys at start, with a mistake or two on the way.
    dw::Log("the game logs a key by mistake: {}", keys.adAppKey);
    s.ads().ValidateIntegration();
    s.ads().Init(keys.adAppKey.reveal());
    s.ads().Init(keys.adTestAppKey.reveal());  // a second init is refused
    s.ads().LoadRewardedVideo();
    s.ads().LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
    s.appOpenAds().Initialize({});
    // From here the service holds the ad unit as plain text and no longer as a Secret, so masking
    // by type doesn't help it.
    s.appOpenAds().Load(keys.appOpenAdUnit.reveal(), dw::ScreenOrientation::Portrait, {},
                        [](std::shared_ptr<dw::AppOpenAd> ad, std::optional<std::string>) {
                          if (ad) ad->Show();
                        });
    dw::AttributionConfig config;
    config.appToken = keys.attributionAppToken;
    config.environment = dw::AttributionEnvironment::Production;
    config.logLevel = dw::AttributionLogLevel::Verbose;
    // Passes the service's lines on to the log, so that the search covers them as well. The
    // separate list only shows that the delegate was called.
    config.logDelegate = [&](const std::string& line) {
      serviceLog.push_back(line);
      dw::LogLine(line);
    };
    s.attribution().Start(config);
    // A repeated Start takes another path through the service, and what it logs is searched too.
    s.attribution().Start(config);
    s.attribution().TrackAdRevenue({"local", 0.01, "USD", "HouseAds", "rewarded_video", "default_rewarded"});
    s.remoteConfig().FetchAsync(std::chrono::seconds(0), {});
    // Gives the loads, the session and the fetch time to answer before the video is shown.
    StepSeconds(4.0);
    s.ads().ShowRewardedVideo("");
    // Leaves room for a rewarded video of the default 15 s to run to its end.
    StepSeconds(20.0);
  }
  // An empty capture would satisfy the search below, so both must hold lines first.
  ASSERT_FALSE(log.lines().empty());
  ASSERT_FALSE(traceLines().empty());
  EXPECT_FALSE(serviceLog.empty()) << "verbose logging went through the delegate";
  // The key logged on purpose above must have come out masked, not merely be absent.
  EXPECT_TRUE(log.Contains("<hidden>"));
  for (const auto* lines : {&log.lines(), &traceLines()})
    for (const std::string& line : *lines)
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("S3CRET"))) << line;
}

}  // namespace
