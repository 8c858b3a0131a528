// App-open ads, attribution and the social SDK answer as their real counterparts do, on the main
// thread and never inside the call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/services/internal/local_hub.h"
#include "platform/services/local_app_open_ads.h"
#include "platform/services/local_attribution.h"
#include "platform/services/local_social_sdk.h"
#include "services_fixture.h"

namespace {

using ::testing::ElementsAre;

// Drives the local app-open ads, attribution and social SDK through a fixture that steps an engine
// frame by frame. Callbacks call Hear, which appends to the fixture's heard list, and the tests
// compare that list's order, frame stamps and thread flags with what the game should get. Most
// checks therefore come in pairs: nothing new right after a call, then the expected names after
// enough steps. Tests that need a second run or their own settings build a hub by hand and must
// advance it themselves.
class AppOpenAdsTest : public dwtest::ServicesTest {
 protected:
  /// Loads an ad the way the app-open manager does; returns it once loaded (or the error).
  std::shared_ptr<dw::AppOpenAd> Load(std::optional<std::string>* error = nullptr) {
    // The callback writes to these locals by reference, so the answer has to come within the
    // StepUntil limit of 120 below. A longer load latency needs a higher limit.
    std::shared_ptr<dw::AppOpenAd> loaded;
    bool answered = false;
    // The list may already hold earlier entries such as "initialised", so the check compares sizes
    // rather than asking for an empty list.
    size_t before = heard.size();
    services().appOpenAds().Load("unit", dw::ScreenOrientation::Portrait, {},
                                 [&](std::shared_ptr<dw::AppOpenAd> ad, std::optional<std::string> e) {
                                   answered = true;
                                   loaded = std::move(ad);
                                   if (error) *error = e;
                                   Hear(e ? "load failed: " + *e : "loaded");
                                 });
    EXPECT_EQ(heard.size(), before) << "never inside the call";
    StepUntil([&] { return answered; }, 120);
    return loaded;
  }
  void Listen(dw::AppOpenAd& ad) {
    ad.presented.Add([this] { Hear("presented"); });
    ad.impressionRecorded.Add([this] { Hear("impression"); });
    // Keeps the value as well as the name, so a test can look at the currency and the amount after
    // the order has been checked.
    ad.paid.Add([this](dw::AdValue v) {
      paid = v;
      Hear("paid");
    });
    ad.failedToPresent.Add([this](std::string why) { Hear("failed: " + why); });
    ad.closed.Add([this] { Hear("closed"); });
  }
  // Stays empty until the paid event comes, which lets a test tell a missing event from a zero
  // amount.
  std::optional<dw::AdValue> paid;
};

TEST_F(AppOpenAdsTest, LoadsShowsOnceAndCloses) {
  Install();
  services().appOpenAds().Initialize([this] { Hear("initialised"); });
  Step();
  // Taken after the step that delivers "initialised", so the difference further down measures the
  // load alone.
  long long asked = dw::Time::frameCount;
  auto ad = Load();
  ASSERT_NE(ad, nullptr);
  // The last entry is "loaded". Half a second is 30 frames at 60 a second, and the delivery takes
  // one more, which makes 31.
  EXPECT_NEAR(static_cast<double>(heard.back().frame - asked), 31.0, 1.0) << "0.5 s of latency";
  EXPECT_TRUE(ad->CanShow());
  Listen(*ad);
  ad->Show();
  // The ad is used up by the Show call itself, before any event has been delivered.
  EXPECT_FALSE(ad->CanShow());
  Step(2);
  ad->Show();  // the same ad again, while it is up
  // Long enough for the first showing to close. The refusal of the second Show has to come before
  // "closed", and it must not cut the first showing short or add a second set of events.
  StepSeconds(1.5);
  EXPECT_THAT(HeardNames(), ElementsAre("initialised", "loaded", "presented", "impression", "paid",
                                        "failed: The ad has already been shown.", "closed"));
  for (const auto& h : heard) EXPECT_TRUE(h.mainThread) << h.what;
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->currencyCode, "USD");
  // eCPM is the price of a thousand impressions: 3 dollars / 1000 = 0.003 dollars, which is 3000
  // micros.
  EXPECT_GE(paid->valueMicros, 3000);  // 3..10 dollars eCPM: 3000..10000 micros an impression
  EXPECT_LE(paid->valueMicros, 10000);
}

TEST_F(AppOpenAdsTest, FailuresAnswerWithAMessage) {
  struct Case {
    const char* name;
    dw::AdFill fill;
    bool offline;
    const char* loadError;     // empty: loads
    const char* presentError;  // empty: shows
  } cases[] = {
      {"no_fill", dw::AdFill::NoFill, false, "No fill.", ""},
      {"network", dw::AdFill::Fail, false, "Network error: the ad server did not answer.", ""},
      {"offline", dw::AdFill::Fill, true, "No internet connection.", ""},
      {"show_fails", dw::AdFill::ShowFail, false, "", "failed: The ad could not be presented."},
  };
  Install();
  // All cases share one installed set of services, so both the fill and the offline switch are set
  // in each pass. Otherwise "show_fails" would still be offline from the case before it.
  for (const Case& c : cases) {
    heard.clear();
    services().localAppOpenAds().SetFill(c.fill);
    services().SetOffline(c.offline);
    std::optional<std::string> error;
    auto ad = Load(&error);
    // An empty text has the terminating zero as its first character, so this is true only for
    // cases that expect the load to fail.
    if (*c.loadError) {
      EXPECT_EQ(ad, nullptr) << c.name;
      EXPECT_EQ(error, std::optional<std::string>(c.loadError)) << c.name;
      // A failed load gives no ad, so there is nothing to present.
      continue;
    }
    ASSERT_NE(ad, nullptr) << c.name;
    Listen(*ad);
    ad->Show();
    Step(2);
    // The match is exact: an ad that fails to present must not report "presented", "paid" or
    // "closed" as well.
    EXPECT_THAT(HeardNames(), ElementsAre("loaded", c.presentError)) << c.name;
  }
}

TEST_F(AppOpenAdsTest, PauseAndResumeBecomeApplicationStates) {
  Install();
  services().appOpenAds().appStateChanged.Add([this](dw::AppState s) { Hear(dw::AppStateName(s)); });
  // Both changes happen before the next frame. They must arrive as two states in order and not
  // cancel out to nothing.
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  EXPECT_TRUE(heard.empty());
  Step();
  EXPECT_THAT(HeardNames(), ElementsAre("Background", "Foreground"));
}

class AttributionTest : public dwtest::ServicesTest {
 protected:
  // Builds a complete configuration whose callbacks turn each answer into a short name in heard.
  // Tests change single fields of the returned copy, such as the token, the log level or one
  // callback, before they call Start.
  dw::AttributionConfig Config() {
    dw::AttributionConfig c;
    c.appToken = dw::Secret("token");
    c.environment = dw::AttributionEnvironment::Production;
    c.logLevel = dw::AttributionLogLevel::Verbose;
    c.logDelegate = [this](const std::string& line) { serviceLines.push_back(line); };
    c.attributionChanged = [this](const dw::AttributionInfo& a) {
      // A missing network shows up as "?" in the compared names instead of throwing on an empty
      // optional.
      Hear("attribution " + a.network.value_or("?"));
      EXPECT_TRUE(a.deviceId.has_value());
    };
    c.sessionSuccess = [this](const dw::SessionSuccessInfo&) { Hear("session"); };
    c.sessionFailure = [this](const dw::SessionFailureInfo& f) {
      Hear(f.willRetry ? "session failed, retry" : "session failed");
    };
    c.eventSuccess = [this](const dw::EventSuccessInfo& e) { Hear("event " + e.eventToken.value_or("")); };
    c.eventFailure = [this](const dw::EventFailureInfo& e) {
      Hear("event failed " + e.eventToken.value_or(""));
    };
    c.deferredDeeplink = [this](const std::optional<std::string>& url) {
      Hear("deeplink " + url.value_or("none"));
    };
    return c;
  }
  // What the service writes through its log delegate, kept apart from heard so that log lines
  // don't disturb the order of the callbacks.
  std::vector<std::string> serviceLines;
};

TEST_F(AttributionTest, FirstStartReportsTheInstallAndLaterStartsOnlyTheSession) {
  auto settings = dwtest::QuickSettings();
  settings.attribution.deferredDeeplink = "game://chapter/2";
  Install(settings);
  auto& attribution = services().attribution();
  attribution.Start(Config());
  // Tracked right after Start, without waiting for the session, yet its success is expected last,
  // behind the session, the attribution and the deep link.
  attribution.TrackEvent("abc123");
  Step(20);
  EXPECT_THAT(HeardNames(),
              ElementsAre("session", "attribution Organic", "deeplink game://chapter/2", "event abc123"));
  for (const auto& h : heard) EXPECT_TRUE(h.mainThread) << h.what;
  EXPECT_THAT(serviceLines,
              ::testing::Contains(::testing::HasSubstr("started in the production environment")));

  // The next run on the same data folder: the same device, no second install.
  heard.clear();
  serviceLines.clear();
  dw::LocalHub hub(engine(), settings);
  // Stands in for a restarted game: a new object with its own hub, sharing only the data folder
  // with the first. What it knows of the earlier install can only come from there.
  dw::LocalAttribution nextRun(hub, {}, folder.data());
  auto config = Config();
  config.logLevel = dw::AttributionLogLevel::Suppress;
  nextRun.Start(config);
  StepUntil(
      [&] {
        // This hub was made by hand, so its time moves on only when the test advances it.
        hub.Advance();
        return !heard.empty();
      },
      60);
  // One more frame gives an unwanted attribution or deep link the chance to show up before the
  // exact match.
  Step();
  EXPECT_THAT(HeardNames(), ElementsAre("session"));
  EXPECT_TRUE(serviceLines.empty()) << "suppressed";
}

TEST_F(AttributionTest, OfflineSessionsFailAndAreRetriedUntilTheyGetThrough) {
  auto settings = dwtest::QuickSettings();
  settings.offline = true;
  Install(settings);
  services().attribution().Start(Config());
  services().attribution().TrackEvent("t1");
  // Covers the first failure but ends well before the retry at 5 s.
  StepSeconds(1.0);
  EXPECT_THAT(HeardNames(), ElementsAre("session failed, retry", "event failed t1"));
  services().SetOffline(false);
  StepSeconds(6.0);  // the first retry comes 5 s after the failure
  // The event is reported as failed once and not sent again: no "event t1" follows when the
  // network is back. Only the session is retried, and the attribution comes with the first one
  // that gets through.
  EXPECT_THAT(HeardNames(),
              ElementsAre("session failed, retry", "event failed t1", "session", "attribution Organic"));
}

TEST_F(AttributionTest, OfflineRetriesWaitTwiceAsLongEachTimeAndReportAWholeFailure) {
  auto settings = dwtest::QuickSettings();
  settings.offline = true;
  Install(settings);
  CaptureTrace("services");
  std::vector<dw::SessionFailureInfo> failures;
  std::vector<double> times;
  auto config = Config();
  // Replaces the callback from Config, because this test needs the whole failure record and its
  // time, not just a name.
  config.sessionFailure = [&](const dw::SessionFailureInfo& f) {
    failures.push_back(f);
    times.push_back(dw::Time::unscaledTime);
  };
  services().attribution().Start(std::move(config));
  // The waits add up to 5 + 10 + 20 = 35 s, and the last second leaves room for the start's
  // latency. The fourth failure announces a wait of 40 s that this test doesn't sit out.
  StepSeconds(36.0);  // failures at the start's latency, then 5, 10 and 20 s apart
  ASSERT_EQ(failures.size(), 4u);
  for (const char* wait : {"retry in 5 s", "retry in 10 s", "retry in 20 s", "retry in 40 s"})
    EXPECT_EQ(TraceCount(wait), 1) << wait;
  const double frame = 1.0 / 60.0;
  // The shift doubles the wait: i = 1 gives 5 * 1, i = 2 gives 5 * 2 and i = 3 gives 5 * 4
  // seconds, each within one frame.
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[i - 1], 5.0 * static_cast<double>(1 << (i - 1)), frame) << "retry " << i;
  for (const auto& f : failures) {
    EXPECT_EQ(f.message, "Session failed (no internet connection)");
    ASSERT_TRUE(f.timestamp.has_value());
    EXPECT_EQ(f.timestamp->size(), 20u) << *f.timestamp;
    // The device identity must not change between retries.
    EXPECT_EQ(f.deviceId, failures.front().deviceId);
    EXPECT_EQ(f.deviceId.value_or("").size(), 32u);
    EXPECT_FALSE(f.jsonResponse.has_value());
    EXPECT_TRUE(f.willRetry);
  }
}

TEST_F(AttributionTest, AStartWithoutATokenAndBadRevenueAreRefused) {
  Install();
  auto& attribution = services().attribution();
  auto config = Config();
  config.appToken = {};
  attribution.Start(config);
  EXPECT_FALSE(attribution.isStarted());
  EXPECT_TRUE(log.Contains("no app token"));
  attribution.TrackAdRevenue({"local", 0.01, "USD", "n", "u", "p"});
  EXPECT_TRUE(log.Contains("ad revenue before Start"));

  // A refused Start leaves the object usable, so a second one with a token works.
  attribution.Start(Config());
  attribution.TrackAdRevenue({"local", 0.01, "USD", "HouseAds", "rewarded_video", "default_rewarded"});
  attribution.TrackAdRevenue({"local", -1.0, "USD", "HouseAds", "rewarded_video", "default_rewarded"});
  attribution.TrackAdRevenue({"", 0.5, "USD", "HouseAds", "rewarded_video", "default_rewarded"});
  // Neither the negative amount nor the 0.5 with the empty first field is added, so only the first
  // 0.01 counts.
  EXPECT_DOUBLE_EQ(services().localAttribution().trackedRevenue(), 0.01);
  EXPECT_EQ(std::count_if(serviceLines.begin(), serviceLines.end(),
                          [](const std::string& l) { return l.find("dropped") != std::string::npos; }),
            2);
}

class SocialTest : public dwtest::ServicesTest {};

TEST_F(SocialTest, InitCompletesThenActivatesAndTheHideCallbackComesOnTheMainThread) {
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds ? "init succeeds" : "init fails");
    dwtest::ServicesFolder f;
    auto settings = dwtest::QuickSettings();
    settings.social.initSucceeds = succeeds;
    dw::LocalHub hub(engine(), settings);
    dw::LocalSocialSdk social(hub, settings.social);
    heard.clear();
    // The callback asks the SDK for its state, so the flag must already be final when the callback
    // runs.
    social.Init([&] { Hear(social.IsInitialized() ? "ready" : "not ready"); },
                [&](bool shown) { Hear(shown ? "shown" : "hidden"); });
    EXPECT_FALSE(social.IsInitialized());
    // Nothing else advances this hub. Each round first lets its due work come up and then steps a
    // frame, so that the deliveries run.
    for (int i = 0; i < 10; ++i) {
      hub.Advance();
      Step();
    }
    EXPECT_EQ(social.IsInitialized(), succeeds);
    // Before a successful init this only logs a complaint and counts nothing, which the next two
    // checks cover for both passes.
    social.ActivateApp();
    EXPECT_EQ(social.activations(), succeeds ? 1 : 0);
    EXPECT_EQ(log.Contains("before the SDK is initialised"), !succeeds);
    // The callback gets whether the game is shown, the opposite of this argument: covering gives
    // "hidden", uncovering gives "shown".
    social.CoverGame(true);
    social.CoverGame(false);
    // Still only the init answer, as both cover changes wait for the next frame.
    EXPECT_EQ(heard.size(), 1u);
    Step();
    EXPECT_THAT(HeardNames(), ElementsAre(succeeds ? "ready" : "not ready", "hidden", "shown"));
    for (const auto& h : heard) EXPECT_TRUE(h.mainThread) << h.what;
    // The log outlives the pass, so a complaint left in it would spoil the check of the next one.
    log.Clear();
  }
}

}  // namespace
