// InitAnalytics against the local analytics service and social SDK: collection after the
// dependency check, the SDK's start, and the time scale while the SDK covers the game.

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_social_sdk.h"
#include "services/attribution_manager.h"
#include "services/config_remote.h"
#include "services/init_analytics.h"
#include "services/pre_log_analytics.h"
#include "services_fixture.h"

namespace {

using servicestest::kFrame;
using servicestest::ServicesTest;

class InitAnalyticsTest : public ServicesTest {
 protected:
  // The time scale is a static shared by every test in the process, and some tests here end with
  // it at 0 or 0.5. Resetting it in the destructor also covers tests that return early.
  ~InitAnalyticsTest() override { dw::Time::timeScale = 1.0f; }
};

// A status reported by the dependency check and the number of error lines it must produce, 0 or 1.
struct DependencyCase {
  const char* name;
  friend void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }
  dw::DependencyStatus status;
  int errorLines;
};

class DependencyCheck : public InitAnalyticsTest, public testing::WithParamInterface<DependencyCase> {};

// Collection must end up on for each status, even one that is logged as an error.
TEST_P(DependencyCheck, SwitchesCollectionOnAndLogsAStatusThatIsNotAvailable) {
  const DependencyCase& c = GetParam();
  Install([&](dw::LocalServiceSettings& s) { s.analytics.dependencyStatus = c.status; });
  if (HasFatalFailure()) return;
  // Switched off between Install and LoadGame, so that finding it on afterwards proves the scene's
  // start-up turned it on. Start would leave no room for this step.
  local().analytics().SetAnalyticsCollectionEnabled(false);
  LoadGame();
  Run(1.0);
  EXPECT_TRUE(local().analytics().analyticsCollectionEnabled());
  EXPECT_EQ(log.Count("Could not resolve all analytics dependencies: "), c.errorLines);
  if (c.errorLines > 0) {
    // The line must also name the status, so that the log tells a missing dependency from one that
    // needs an update.
    EXPECT_TRUE(log.Contains(std::string("Could not resolve all analytics dependencies: ") +
                             dw::DependencyStatusName(c.status)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DependencyCheck,
    testing::Values(DependencyCase{"Available", dw::DependencyStatus::Available, 0},
                    DependencyCase{"Missing", dw::DependencyStatus::Missing, 1},
                    DependencyCase{"UpdateRequired", dw::DependencyStatus::UpdateRequired, 1}),
    [](const testing::TestParamInfo<DependencyCase>& p) { return std::string(p.param.name); });

TEST_F(InitAnalyticsTest, TheSocialSdkStartsAndTheAppIsReportedOpened) {
  Start();
  if (HasFatalFailure()) return;
  Run(1.0);
  EXPECT_TRUE(local().social().IsInitialized());
  // Exactly one activation is expected, so reporting the app opened twice at start fails as well.
  EXPECT_EQ(local().localSocial().activations(), 1);
  EXPECT_EQ(log.Count("Failed to Initialize the social SDK"), 0);
}

// A failed start leaves one line and no activation, and the time scale stays at 1, so the game is
// not left stopped.
TEST_F(InitAnalyticsTest, AFailedSocialStartIsLoggedAndTheGameGoesOn) {
  Start([](dw::LocalServiceSettings& s) { s.social.initSucceeds = false; });
  if (HasFatalFailure()) return;
  Run(1.0);
  EXPECT_EQ(log.Count("Failed to Initialize the social SDK"), 1);
  EXPECT_EQ(local().localSocial().activations(), 0);
  EXPECT_EQ(dw::Time::timeScale, 1.0f);
}

// One sequence of cover and uncover calls with the time scale expected during and after it.
struct CoverCase {
  const char* name;
  friend void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
  float before;               // time scale before the SDK covers the game
  std::vector<bool> covered;  // CoverGame calls, in order
  float covering;             // time scale while covered
  float after;                // time scale once shown again
};

class SocialCover : public InitAnalyticsTest, public testing::WithParamInterface<CoverCase> {};

// The starting scale is set only after the first second of play, so the start-up runs at normal
// speed in each case. A frame is stepped after each call before the scale is checked. The
// `covering` value is compared only after a covering call, so a case without one does not use it.
TEST_P(SocialCover, TheGameStopsWhileCoveredAndComesBackAsItWas) {
  const CoverCase& c = GetParam();
  Start();
  if (HasFatalFailure()) return;
  Run(1.0);
  dw::Time::timeScale = c.before;
  for (bool covered : c.covered) {
    local().localSocial().CoverGame(covered);
    Step(1, kFrame);
    if (covered) {
      EXPECT_EQ(dw::Time::timeScale, c.covering);
    }
  }
  EXPECT_EQ(dw::Time::timeScale, c.after);
}

// The double cover shows why the scale may be saved only on the first call: saving again would
// store 0 in place of 1, and the game would stay stopped once shown. The case without a cover
// starts at 0 and must stay there, since a handler that simply set 1 would end a pause.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocialCover,
    testing::Values(CoverCase{"Playing", 1.0f, {true, false}, 0.0f, 1.0f},
                    CoverCase{"PausedStaysPaused", 0.0f, {true, false}, 0.0f, 0.0f},
                    CoverCase{"CoveredTwiceKeepsTheFirstScale", 1.0f, {true, true, false}, 0.0f, 1.0f},
                    CoverCase{"ShownWithoutCoverChangesNothing", 0.0f, {false}, 0.0f, 0.0f},
                    CoverCase{"SlowedStaysSlowed", 0.5f, {true, false}, 0.0f, 0.5f}),
    [](const testing::TestParamInfo<CoverCase>& p) { return std::string(p.param.name); });

// Each component is looked up on the scene object that carries its own name, so renaming an object
// in the scene breaks this test.
TEST_F(InitAnalyticsTest, TheStartUpObjectsAreInTheGameSceneAndNoneRunsPerFrame) {
  Start();
  if (HasFatalFailure()) return;
  EXPECT_NE(engine().Find("InitAnalytics")->GetComponent<game::InitAnalytics>(), nullptr);
  EXPECT_NE(engine().Find("ConfigRemote")->GetComponent<game::ConfigRemote>(), nullptr);
  EXPECT_NE(engine().Find("AttributionManager")->GetComponent<game::AttributionManager>(), nullptr);
  EXPECT_NE(engine().Find("PreLogAnalytics")->GetComponent<game::PreLogAnalytics>(), nullptr);
  // All three per-frame hooks in one mask. A type that takes up any of them gives a nonzero result
  // below, and the message names it.
  constexpr uint32_t kPerFrame = dw::kHookUpdate | dw::kHookFixedUpdate | dw::kHookLateUpdate;
  for (const dw::TypeInfo* type :
       {&game::InitAnalytics::StaticType(), &game::ConfigRemote::StaticType(),
        &game::AttributionManager::StaticType(), &game::PreLogAnalytics::StaticType()})
    EXPECT_EQ(type->hooks & kPerFrame, 0u) << type->name;
}

}  // namespace
