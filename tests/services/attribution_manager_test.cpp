// AttributionManager against the local attribution service: how it is started, that the token
// shows nowhere, and the lines its callbacks write.

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/scene_dump.h"
#include "services/attribution_manager.h"
#include "services_fixture.h"

namespace {

using servicestest::ServicesTest;

using game::AttributionManager;

// Adds nothing to ServicesTest; it gives the tests that need the running services a suite of their
// own.
class AttributionManagerTest : public ServicesTest {};

// The trace capture is switched on before Start, so that what the services write while they are
// being installed and during the first frame is counted too.
TEST_F(AttributionManagerTest, StartsInProductionWithVerboseLoggingAndTheBuildsToken) {
  CaptureTrace("services,log");
  Start();
  // An ASSERT inside Start or its helpers returns only from that helper, so the test has to stop
  // itself. If the settings did not load, local() would go on to dereference a null pointer.
  if (HasFatalFailure()) return;
  Run(2.0);
  EXPECT_TRUE(local().attribution().isStarted());
  EXPECT_EQ(TraceCount("attribution start production verbose"), 1);
  EXPECT_TRUE(log.Contains("[attribution] verbose: ")) << "the service's own lines reach the debug log";
  EXPECT_TRUE(log.Contains("Session tracked successfully!"));
  EXPECT_TRUE(log.Contains("Attribution changed!")) << "the first start in a data folder reports it";

  EXPECT_EQ(engine().Find("AttributionManager")->GetComponent<AttributionManager>()->appToken, "");
  // The fixture replaces the build's attribution token with kToken, so a leak would show as
  // exactly that text. The debug log, the trace and the dump of the whole scene are each searched
  // for it.
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  for (const std::string& line : traceLines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  EXPECT_EQ(dw::DumpScene(engine()).find(kToken), std::string::npos);
}

// Offline is set before the services are installed, so the very first session already fails.
TEST_F(AttributionManagerTest, OfflineTheSessionFailsAndWillBeRetried) {
  Start([](dw::LocalServiceSettings& s) { s.offline = true; });
  if (HasFatalFailure()) return;
  Run(2.0);
  // A superset match is used because further lines with these prefixes, such as those of a
  // repeated attempt, may also appear within the 2 s.
  EXPECT_THAT(LinesStartingWith({"Session tracking failed!", "Will retry: "}),
              testing::IsSupersetOf({"Session tracking failed!", "Will retry: true"}));
}

// The exact match on two lines also requires that the deeplink is reported only once in the 120
// frames. The prefix "Deeplink URL" has no colon, so the line for a null link would be collected
// too and fail the test.
TEST_F(AttributionManagerTest, ADeferredDeeplinkIsLogged) {
  Start([](dw::LocalServiceSettings& s) { s.attribution.deferredDeeplink = "dronewalk://chapter/2"; });
  if (HasFatalFailure()) return;
  Run(2.0);
  EXPECT_THAT(LinesStartingWith({"Deferred deeplink", "Deeplink URL"}),
              testing::ElementsAre("Deferred deeplink reported!", "Deeplink URL: dronewalk://chapter/2"));
}

// One direct call of a callback and the complete log it must leave, in order.
struct CallbackCase {
  const char* name;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name in failure
  // messages instead of the object's raw bytes.
  friend void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }
  std::function<void()> call;
  std::vector<std::string> lines;
};

// Needs no engine, scene or services, because the callbacks are static and are called directly.
class AttributionCallbacks : public testing::TestWithParam<CallbackCase> {};

// The capture has to exist before the call. The whole list is compared, so an extra line, a
// missing one or a changed order fails.
TEST_P(AttributionCallbacks, WriteTheirLabelledLinesWherePresent) {
  dw::LogCapture capture;
  GetParam().call();
  EXPECT_EQ(capture.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributionCallbacks,
    testing::Values(
        CallbackCase{"AttributionFull",
                     [] {
                       // The values are given by position, so their order must follow the fields
                       // of the struct; the expected lines below show which label each one ends up
                       // under.
                       AttributionManager::AttributionChangedCallback(
                           {"Organic", "abc123", "Organic", "spring", "group", "banner", "click", "dev-1"});
                     },
                     {"Attribution changed!", "Tracker name: Organic", "Tracker token: abc123",
                      "Network: Organic", "Campaign: spring", "Ad group: group", "Creative: banner",
                      "Click label: click", "Device id: dev-1"}},
        CallbackCase{"AttributionPartial",
                     [] {
                       // Only two fields are set. The others must leave no line at all, not a
                       // label with an empty value.
                       dw::AttributionInfo partial;
                       partial.network = "Organic";
                       partial.deviceId = "dev-1";
                       AttributionManager::AttributionChangedCallback(partial);
                     },
                     {"Attribution changed!", "Network: Organic", "Device id: dev-1"}},
        CallbackCase{"EventSuccess",
                     [] {
                       AttributionManager::EventSuccessCallback(
                           {"ok", "2026-01-01T00:00:00Z", "dev-1", "ev1", "cb1", "{}"});
                     },
                     {"Event tracked successfully!", "Message: ok", "Timestamp: 2026-01-01T00:00:00Z",
                      "Device id: dev-1", "Event token: ev1", "Callback id: cb1", "JSON response: {}"}},
        CallbackCase{
            "EventFailure",
            [] {
              // Timestamp, device id and the rest stay unset and so are not written, while the
              // retry flag has its own line.
              dw::EventFailureInfo failure;
              failure.message = "no network";
              failure.eventToken = "ev1";
              failure.willRetry = true;
              AttributionManager::EventFailureCallback(failure);
            },
            {"Event tracking failed!", "Message: no network", "Event token: ev1", "Will retry: true"}},
        CallbackCase{"SessionSuccess",
                     [] {
                       // The missing last value drops the JSON response line.
                       AttributionManager::SessionSuccessCallback({"ok", "t", "dev-1", std::nullopt});
                     },
                     {"Session tracked successfully!", "Message: ok", "Timestamp: t", "Device id: dev-1"}},
        CallbackCase{
            "SessionFailure",
            [] {
              // A false retry flag is still written, unlike a missing text. It is the last value
              // here, yet its line comes before the JSON response, so the order of the log is not
              // that of the fields.
              AttributionManager::SessionFailureCallback({std::nullopt, "t", std::nullopt, "{}", false});
            },
            {"Session tracking failed!", "Timestamp: t", "Will retry: false", "JSON response: {}"}},
        CallbackCase{"DeeplinkGiven",
                     [] { AttributionManager::DeferredDeeplinkCallback("dronewalk://x"); },
                     {"Deferred deeplink reported!", "Deeplink URL: dronewalk://x"}},
        CallbackCase{"DeeplinkNull",
                     [] { AttributionManager::DeferredDeeplinkCallback(std::nullopt); },
                     {"Deferred deeplink reported!", "Deeplink URL is null!"}}),
    [](const testing::TestParamInfo<CallbackCase>& p) { return std::string(p.param.name); });

}  // namespace
