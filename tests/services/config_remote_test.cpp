// ConfigRemote against the local remote configuration: offline at start, the remote interval
// reaching the in-game countdown and the cool-down, and the lines of every fetch outcome.

#include <gmock/gmock.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/services/local_remote_config.h"
#include "services/config_remote.h"
#include "services_fixture.h"
#include "temp_folder.h"

namespace {

using servicestest::kFrame;
using servicestest::ServicesTest;

// Prefixes that pick ConfigRemote's lines out of the log. "Fetch " ends in a space, so it takes
// "Fetch failed..." and "Fetch canceled." but not "Fetching data...", which has its own entry. A
// new message that starts differently must be added here, or the line-by-line tests will not see
// it.
const std::vector<std::string> kRemoteLines = {"Error. Check internet connection!",
                                               "Fetching data...",
                                               "Remote data loaded",
                                               "Fetch ",
                                               "Latest Fetch",
                                               "Time_Show_Ads"};

// Tests write the override file before Start, so that it is in place when the first fetch runs.
class ConfigRemoteTest : public ServicesTest {
 protected:
  /// The server's "Time_Show_Ads" for this test, through the data folder's override file.
  void ServerValue(const std::string& json) { dwtest::WriteFileBytes(dataDir_ / "remote_config.json", json); }
  std::vector<std::string> RemoteLines() const { return LinesStartingWith(kRemoteLines); }
};

// Install and LoadGame are called separately here because the interval has to be changed between
// the creation of the objects and the first frame.
TEST_F(ConfigRemoteTest, OfflineAtStartTheIntervalIs60AndNothingIsFetched) {
  CaptureTrace("services");
  Install([](dw::LocalServiceSettings& s) { s.offline = true; });
  // Starts from 30 so that the 60 checked below must have been written during the run and cannot
  // be a value that was already there.
  LoadGame([this] { ads().timeShowAds = 30.0f; });
  Run(4.0);
  EXPECT_THAT(RemoteLines(), testing::ElementsAre("Error. Check internet connection!"));
  EXPECT_EQ(ads().timeShowAds, 60.0f);
  // Coming online later in the run fetches nothing either.
  local().SetOffline(false);
  // Another 4 s is twice the 2 s delay before a fetch, so a fetch triggered by coming online would
  // have shown by now.
  Run(4.0);
  EXPECT_EQ(TraceCount("remote-config fetch"), 0);
  EXPECT_EQ(log.Count("Fetching data..."), 0);
}

struct IntervalCase {
  const char* name;
  friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }
  const char* server;  // the override file
  float interval;      // the interval afterwards; it was 45 before the fetch
};

// ServicesTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class RemoteInterval : public ConfigRemoteTest, public testing::WithParamInterface<IntervalCase> {};

// Follows one server value through its uses: the fetch stores it in timeShowAds, the in-game
// countdown starts from it, and the cool-down after an interstitial lasts as long.
TEST_P(RemoteInterval, DrivesTheNextCountdownAndTheCoolDown) {
  const IntervalCase& c = GetParam();
  ServerValue(c.server);
  Start([](dw::LocalServiceSettings& s) { s.ads.loadLatency = 0.2; });
  if (HasFatalFailure()) return;
  // Set after the first frame and before the fetch, so the cases whose server value is refused
  // have a known 45 to keep.
  ads().timeShowAds = 45.0f;
  // 1.9 s is 114 frames, 115 with the one LoadGame runs, just short of the 120 frames that make 2
  // s. The next 120 frames carry the test well past the fetch.
  Run(1.9);
  EXPECT_EQ(log.Count("Fetching data..."), 0) << "the fetch waits 2 s";
  Run(2.0);
  ASSERT_EQ(log.Count("Time_Show_Ads: "), 1);
  EXPECT_EQ(ads().timeShowAds, c.interval);

  game::GameController& controller = *game::GameController::ins;
  controller.inGame = true;
  // After this call the countdown must stand at the full interval, for example 90; the 60 frames
  // below then bring it to 89. Both comparisons are exact, so rounding error gathered frame by
  // frame could fail them.
  ads().CheckShowAds(0.0f);
  EXPECT_EQ(ads().timeShowAdsInGame, c.interval);
  Run(1.0);
  EXPECT_EQ(ads().timeShowAdsInGame, c.interval - 1.0f);
  controller.inGame = false;
  Run(1.0);

  // Gives the ad up to 600 frames, 10 s, to load. The wait may also end by running out, which is
  // why readiness is asserted again below.
  StepUntil([&] { return local().ads().IsInterstitialReady(); }, 600, kFrame);
  ASSERT_TRUE(local().ads().IsInterstitialReady());
  ads().ShowInterstitial();
  ASSERT_TRUE(ads().checkShowFull);
  // Counts the frames until checkShowFull clears. The limit of 12000 frames is 200 s, and must
  // stay above the longest interval in the cases.
  const int frames = StepUntil([&] { return !ads().checkShowFull; }, 200 * 60, kFrame);
  // Allows one frame either way plus a little for rounding: an interval of 90 passes with 5399 to
  // 5401 frames.
  EXPECT_NEAR(frames * kFrame, c.interval, kFrame + 1e-4) << "the cool-down lasts the interval";
}

// Only the positive value replaces the interval; zero and a negative one leave the 45 set by the
// test.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteInterval,
    testing::Values(IntervalCase{"Ninety", R"({"Time_Show_Ads": 90})", 90.0f},
                    IntervalCase{"ZeroKeepsTheInterval", R"({"Time_Show_Ads": 0})", 45.0f},
                    IntervalCase{"NegativeKeepsTheInterval", R"({"Time_Show_Ads": -5})", 45.0f}),
    [](const testing::TestParamInfo<IntervalCase>& p) { return std::string(p.param.name); });

struct OutcomeCase {
  const char* name;
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
  dw::FetchOutcome outcome;
  std::vector<std::string> lines;  // regular expressions, one per line, in order
  float interval;                  // 45 before the fetch; the server says 60
};

class FetchOutcomes : public ConfigRemoteTest, public testing::WithParamInterface<OutcomeCase> {};

// The number of lines is asserted first, because the loop indexes the expected patterns by the
// position of the logged line. regex_match has to cover the whole line, so a pattern for just a
// part of it fails.
TEST_P(FetchOutcomes, WriteTheirLinesInOrder) {
  const OutcomeCase& c = GetParam();
  Start([&](dw::LocalServiceSettings& s) { s.remoteConfig.outcome = c.outcome; });
  if (HasFatalFailure()) return;
  ads().timeShowAds = 45.0f;
  Run(4.0);
  std::vector<std::string> lines = RemoteLines();
  ASSERT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(c.lines[i]))) << lines[i] << " !~ " << c.lines[i];
  EXPECT_EQ(ads().timeShowAds, c.interval);
}

// Matches the form of a time, such as "2026-01-01 00:00:00 UTC", so the tests do not depend on the
// clock. Literal dots in the patterns that use it must be escaped.
const char* const kWhen = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)";

// Success alone moves the interval from 45 to 60. Pending also reaches the read, but gets 0; the
// other outcomes end without a "Time_Show_Ads" line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchOutcomes,
    testing::Values(
        // The value is read before the activation's completion logs that the data is ready.
        OutcomeCase{"Success",
                    dw::FetchOutcome::Success,
                    {"Fetching data\\.\\.\\.", "Fetch completed successfully!", "Time_Show_Ads: 60",
                     std::string("Remote data loaded and ready \\(last fetch time ") + kWhen + "\\)\\."},
                    60.0f},
        OutcomeCase{"Throttled",
                    dw::FetchOutcome::Throttled,
                    {"Fetching data\\.\\.\\.", std::string("Fetch throttled until ") + kWhen,
                     "Fetch encountered an error\\."},
                    45.0f},
        OutcomeCase{
            "Failed",
            dw::FetchOutcome::Failure,
            {"Fetching data\\.\\.\\.", "Fetch failed for unknown reason", "Fetch encountered an error\\."},
            45.0f},
        // Nothing was ever activated: the key reads 0 and the interval stays.
        OutcomeCase{"Pending",
                    dw::FetchOutcome::Pending,
                    {"Fetching data\\.\\.\\.", "Latest Fetch call still pending\\.",
                     "Fetch completed successfully!", "Time_Show_Ads: 0"},
                    45.0f},
        OutcomeCase{"Cancelled",
                    dw::FetchOutcome::Cancelled,
                    {"Fetching data\\.\\.\\.", "Fetch failed for unknown reason", "Fetch canceled\\."},
                    45.0f},
        OutcomeCase{
            "Faulted",
            dw::FetchOutcome::Faulted,
            {"Fetching data\\.\\.\\.", "Fetch failed for unknown reason", "Fetch encountered an error\\."},
            45.0f}),
    [](const testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

TEST_F(ConfigRemoteTest, TheReadTakesTheValueActiveRightAfterTheFetch) {
  // A first fetch brings 90; a second, still pending, reads what is active: still 90.
  ServerValue(R"({"Time_Show_Ads": 90})");
  Start();
  if (HasFatalFailure()) return;
  Run(4.0);
  ASSERT_EQ(ads().timeShowAds, 90.0f);
  ServerValue(R"({"Time_Show_Ads": 120})");
  // With the outcome pending, the 120 now on the server is not activated, so the second read can
  // only find the earlier 90.
  local().localRemoteConfig().SetOutcome(dw::FetchOutcome::Pending);
  // Without this, the line "Time_Show_Ads: 90" from the first fetch would satisfy the check below
  // even if the second read logged nothing.
  log.Clear();
  game::ConfigRemote& remote = *engine().Find("ConfigRemote")->GetComponent<game::ConfigRemote>();
  remote.FetchDataAsync();
  Run(2.0);
  EXPECT_THAT(RemoteLines(), testing::Contains("Time_Show_Ads: 90"));
  EXPECT_EQ(ads().timeShowAds, 90.0f);
}

}  // namespace
