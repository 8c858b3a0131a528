// The ad manager against the local ad network: reward answers, interstitials, the in-game
// countdown and the banner, each driven through the network's modes.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "game_scene.h"
#include "platform/core/time.h"
#include "platform/data/content_library.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/local_services.h"
#include "player_fixture.h"
#include "services/app_open_ad_manager.h"
#include "services/manager_ads.h"
#include "ui/game_play_ui.h"
#include "ui/lose_ui.h"
#include "ui/ui_manager.h"

namespace {

// Runs the game's ad manager inside a loaded game scene against the local ad network, whose mode
// string decides whether loads fill, fail or arrive late. Each test calls Start first, then steps
// frames and checks the outcome through callbacks, public state, log lines and trace lines. Ask
// and the close handler added by Start write to the same fixture fields, so a test can compare
// when a video closed with when its answer came. Some tests raise network events by hand, to reach
// handlers without waiting for an ad.
class AdsTest : public playertest::PlayerTest {
 protected:
  // Installs the services before the scene, and starts the trace capture in between, so the ad
  // requests made while the scene starts find a network and are counted. `mode` is a
  // comma-separated list such as "fill,latency=0.1". A failed ASSERT here only leaves this helper,
  // which is why each caller returns on HasFatalFailure before touching `local_` or the scene.
  void Start(const std::string& mode, bool noAds = false) {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    options.ads = mode;
    options.noAds = noAds;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    local_ = *services;
    local_->analytics().SetAnalyticsCollectionEnabled(true);
    CaptureTrace("ads,analytics");
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
    // closedAt_ starts at -1, so a value of zero or more means that a close has been seen. A later
    // close overwrites it.
    local_->ads().events().rewardedVideoClosed.Add([this](const dw::AdInfo&) { closedAt_ = Now(); });
  }
  static double Now() { return dw::Time::realtimeSinceStartup; }
  /// The frame numbers of the trace lines so far that contain `text`, in order.
  std::vector<long> FramesOf(const std::string& text) {
    // Without the flush, lines written just before the call could be absent from traceLines(), and
    // tests that compare counts around a single call would miss them.
    dw::Trace::Flush();
    std::vector<long> frames;
    for (const std::string& line : traceLines()) {
      if (line.find(text) == std::string::npos) continue;
      // The frame number follows the first " f=", whose three characters are skipped; std::stol
      // then stops at the first non-digit, so " f=120 x" gives 120. A line without the mark yields
      // -1 and still counts, which keeps the size of the result equal to the number of matching
      // lines.
      const auto f = line.find(" f=");
      frames.push_back(f == std::string::npos ? -1 : std::stol(line.substr(f + 3)));
    }
    return frames;
  }
  // The cast is to a reference, so a service of another type throws std::bad_cast instead of
  // giving a null pointer.
  dw::LocalAdNetwork& network() { return dynamic_cast<dw::LocalAdNetwork&>(local_->ads()); }
  game::ManagerAds& ads() { return *game::ManagerAds::ins; }
  // Each answer is appended rather than stored, so a callback that runs twice shows up as a second
  // element when answers_ is compared with the expected list.
  void Ask() {
    ads().ShowRewarded([this](bool v) {
      answers_.push_back(v);
      answeredAt_ = Now();
    });
  }

  // Borrowed from the engine's installed services and never deleted here; null until Start has
  // succeeded.
  dw::LocalServices* local_ = nullptr;
  std::vector<bool> answers_;
  double closedAt_ = -1.0, answeredAt_ = -1.0;
};

struct RewardCase {
  const char* name;
  const char* mode;
  bool skip;                  // skip the card instead of watching it
  std::vector<bool> answers;  // what the callback receives, in order
  double afterClose;          // seconds from the close to the answer; < 0: not checked
};

class RewardAnswers : public AdsTest, public testing::WithParamInterface<RewardCase> {};

// Plays one rewarded video through its whole life and compares all the answers received, not just
// the last one. An empty expected list means the callback must not run at all.
TEST_P(RewardAnswers, TheCallbackHearsOnceAndAtTheRightTime) {
  const RewardCase& c = GetParam();
  Start(c.mode);
  if (HasFatalFailure()) return;
  WaitForRewardedVideo();
  // In the showfail mode the availability check is left out; that case is about what follows a
  // refused show.
  if (std::string(c.mode).find("showfail") == std::string::npos) {
    ASSERT_TRUE(local_->ads().IsRewardedVideoAvailable());
  }
  // Counted after the first video has loaded and before it is asked for, so the check at the end
  // sees only loads that this request caused.
  const int loadsBefore = TraceCount("ads load rewarded_video");
  Ask();
  // The card needs a frame to come up before it can be skipped.
  if (c.skip) {
    Step(1, playertest::kFrame);
    ASSERT_NE(local_->cardOnScreen(), nullptr);
    local_->cardOnScreen()->Skip();
  }
  // Longer than the slowest case, a 0.5 s video followed by a reward 1.5 s later, so a wrong
  // second answer would still arrive in time to be caught.
  Run(4.0);
  EXPECT_EQ(answers_, c.answers);
  if (c.afterClose >= 0.0) {
    // Both times are read during frames, so their difference can be off by one frame; the small
    // extra absorbs floating-point rounding.
    EXPECT_NEAR(answeredAt_ - closedAt_, c.afterClose, playertest::kFrame + 1e-6);
  }
  EXPECT_GT(TraceCount("ads load rewarded_video"), loadsBefore) << "the next video is loaded";
}

// The manager waits one second after a close for a late reward. A reward at 1.5 s misses that
// wait: false is answered at 1.0 s and the reward itself must add nothing. One at 0.3 s is in time
// and answers true at once. A failed show gives no answer, yet the next video must still be
// loaded. The case names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardAnswers,
    testing::Values(RewardCase{"RewardLongAfterClose", "fill,video=0.5,latereward=1.5", false, {false}, 1.0},
                    RewardCase{"RewardThenClose", "fill,video=0.5", false, {true}, -1.0},
                    RewardCase{"LateRewardWithinASecond", "fill,video=0.5,latereward", false, {true}, 0.3},
                    RewardCase{"NoReward", "fill,video=0.5", true, {false}, 1.0},
                    RewardCase{"ShowFailed", "showfail,video=0.5", false, {}, -1.0}),
    [](const testing::TestParamInfo<RewardCase>& p) { return std::string(p.param.name); });

TEST_F(AdsTest, ANewRequestDuringTheLateWaitAnswersTheWaitingCallbackFirst) {
  Start("fill,video=0.5,latereward=1.5");
  if (HasFatalFailure()) return;
  WaitForRewardedVideo();
  Ask();
  // Stops on the frame of the close, while the manager is still waiting for the reward. The limit
  // of 120 frames, two seconds, turns a close that never comes into a failure instead of an
  // endless loop.
  for (int i = 0; i < 120 && closedAt_ < 0.0; ++i) Step(1, playertest::kFrame);
  ASSERT_GE(closedAt_, 0.0);
  EXPECT_TRUE(answers_.empty());
  std::vector<bool> second;
  ads().ShowRewarded([&](bool v) { second.push_back(v); });
  // Checked without stepping a frame: the first callback must get its false inside the second
  // ShowRewarded call, not when its own wait would have run out.
  EXPECT_EQ(answers_, (std::vector<bool>{false}));
}

TEST_F(AdsTest, ASecondInterstitialWithinTheIntervalOnlyRunsItsCallback) {
  Start("fill,latency=0.1");
  if (HasFatalFailure()) return;
  Run(1.0);
  ASSERT_TRUE(local_->ads().IsInterstitialReady());
  int first = 0, second = 0;
  ads().ShowInterstitial([&] { ++first; });
  EXPECT_TRUE(ads().checkShowFull);
  EXPECT_EQ(first, 0) << "runs when the interstitial closes";
  // The first interstitial has just set checkShowFull, so this request is turned away. Its
  // callback must still run, and before the call returns, or whatever the caller does next would
  // never happen.
  ads().ShowInterstitial([&] { ++second; });
  EXPECT_EQ(second, 1);
  // Set away from 1 while the ad is up; otherwise the check below could not tell whether the close
  // restores the time scale.
  dw::Time::timeScale = 0.5f;
  local_->cardOnScreen()->Skip();
  Run(0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(dw::Time::timeScale, 1.0f);
  EXPECT_EQ(TraceCount("INTER_AD_SHOW"), 1);
  EXPECT_GE(TraceCount("ads load interstitial"), 2) << "the next one is loaded";
}

// With ads switched off, the request goes through the same bookkeeping as a real one: the
// cool-down flag is set, the show event is traced and the callback is stored. As no card opens,
// nothing closes, and the callback stays stored without being run.
TEST_F(AdsTest, WithNoAdsNothingShowsButTheCoolDownAndTheCallbackAreKept) {
  Start("fill,latency=0.1", true);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ads().checkNotShowAds);
  Run(1.0);
  int called = 0;
  ads().ShowInterstitial([&] { ++called; });
  Step(2, playertest::kFrame);
  EXPECT_TRUE(ads().checkShowFull);
  EXPECT_TRUE(static_cast<bool>(ads().OnInterstitialClosed));
  EXPECT_EQ(called, 0);
  EXPECT_EQ(local_->cardOnScreen(), nullptr);
  EXPECT_EQ(TraceCount("INTER_AD_SHOW"), 1);
  ads().ShowBanner();
  Run(0.5);
  EXPECT_FALSE(dynamic_cast<dw::LocalAdNetwork&>(local_->ads()).bannerShown());
}

// The countdown moves in whole seconds of scaled time. After 56.5 s it stands at 4 and the panel
// is hidden; after 57.5 s it stands at 3 and the panel shows. Two more seconds give 1, and the
// next takes it to zero, where it starts again from 60. The extra half second keeps every check
// away from the moment of a tick, so one frame more or less does not matter.
TEST_F(AdsTest, TheCountdownShowsThePanelInItsLastSecondsAndAsksForAnInterstitial) {
  Start("nofill");
  if (HasFatalFailure()) return;
  game::GameController& controller = *game::GameController::ins;
  game::GamePlayUI& hud = *game::UIManager::ins->gamePlay;
  ads().timeShowAds = 60.0f;
  controller.inGame = true;
  // Called after the interval and inGame are set, since the countdown starts from timeShowAds and
  // runs only during a run.
  ads().CheckShowAds(0.0f);
  dw::SceneObject* panel = hud.adsInGame;
  ASSERT_NE(panel, nullptr);
  Run(56.5);
  EXPECT_FALSE(panel->activeSelf());
  Run(1.0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(ads().timeShowAdsInGame, 3.0f);
  dw::Time::timeScale = 0.0f;
  Run(3.0);
  EXPECT_EQ(ads().timeShowAdsInGame, 3.0f) << "frozen at time scale 0";
  dw::Time::timeScale = 1.0f;
  Run(2.0);
  EXPECT_EQ(ads().timeShowAdsInGame, 1.0f);
  Run(1.0);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(ads().timeShowAdsInGame, 60.0f) << "restarts after asking";
  controller.inGame = false;
  // Lets a second that was already under way finish before the value is sampled; the two seconds
  // after that must leave it unchanged.
  Run(1.0);
  const float left = ads().timeShowAdsInGame;
  Run(2.0);
  EXPECT_EQ(ads().timeShowAdsInGame, left) << "a run that ended stops its countdown";
}

// The same data is sent twice, first without revenue and then with 0.25, and only the second may
// be traced. The full text is compared, which fixes the order of the fields and their sources: the
// instance name is reported as ad_format, and the placement is not reported.
TEST_F(AdsTest, AnImpressionReportsItsRevenueInOrderAndOneWithoutRevenueNothing) {
  Start("nofill");
  if (HasFatalFailure()) return;
  dw::ImpressionData data;
  data.adNetwork = "HouseAds";
  data.adUnit = "interstitial";
  data.instanceName = "house-a";
  data.placement = "DefaultInterstitial";
  ads().ImpressionDataReadyEvent(data);
  data.revenue = 0.25;
  ads().ImpressionDataReadyEvent(data);
  Step(1, playertest::kFrame);
  EXPECT_EQ(TraceCount("ad_impression"), 1);
  EXPECT_EQ(TraceCount("ad_impression {\"ad_platform\":\"ironSource\",\"ad_source\":\"HouseAds\","
                       "\"ad_unit_name\":\"interstitial\",\"ad_format\":\"house-a\",\"currency\":\"USD\","
                       "\"value\":0.25}"),
            1)
      << testing::PrintToString(traceLines());
}

// The load takes 0.5 s, so nothing is available after the single frame of Start, and again two
// frames after the close. Each Run(1.0) is long enough for one load to complete.
TEST_F(AdsTest, TheAppOpenAdShowsOnceLoadedAndIsGoneAfterItsClose) {
  Start("fill,latency=0.5");
  if (HasFatalFailure()) return;
  game::AppOpenAdManager& appOpen = *game::AppOpenAdManager::ins;
  EXPECT_FALSE(appOpen.IsAdAvailable()) << "the start request found nothing loaded";
  EXPECT_FALSE(log.Contains("app open ad"));
  Run(1.0);
  ASSERT_TRUE(appOpen.IsAdAvailable());
  appOpen.ShowAppOpenAds();
  Step(2, playertest::kFrame);
  EXPECT_TRUE(appOpen.isShowingAd);
  EXPECT_EQ(log.Count("Displayed app open ad"), 1);
  appOpen.ShowAppOpenAds();
  Step(2, playertest::kFrame);
  EXPECT_EQ(log.Count("Displayed app open ad"), 1) << "a second show while one is up does nothing";
  local_->cardOnScreen()->Skip();
  Step(2, playertest::kFrame);
  EXPECT_EQ(log.Count("Closed app open ad"), 1);
  EXPECT_FALSE(appOpen.IsAdAvailable()) << "until the next load completes";
  Run(1.0);
  EXPECT_TRUE(appOpen.IsAdAvailable());
}

// The second of waiting is far longer than the 0.1 s load, so the missing ad is the game's choice
// and not a slow network. The key press then shows that an ad could be displayed all along.
TEST_F(AdsTest, WithNoAdsTheGameNeverAsksForTheAppOpenAdButTheLKeyDoes) {
  Start("fill,latency=0.1", true);
  if (HasFatalFailure()) return;
  Run(1.0);
  EXPECT_FALSE(log.Contains("Displayed app open ad"));
  Key(dw::Key::L, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::L, false);
  Step(2, playertest::kFrame);
  EXPECT_EQ(log.Count("Displayed app open ad"), 1);
}

TEST_F(AdsTest, NoKeyReachesTheLogOrTheTrace) {
  Start("fill,latency=0.1");
  if (HasFatalFailure()) return;
  Run(1.0);
  const dw::ServiceKeys& keys = local_->keys();
  for (const dw::Secret* key : {&keys.adAppKey, &keys.adTestAppKey, &keys.appOpenAdUnit}) {
    // A key that is not set has no text to search for.
    if (key->empty()) continue;
    // If this fails, the message shows the expression and the count, not the key itself.
    EXPECT_EQ(log.Count(key->reveal()), 0);
    EXPECT_EQ(TraceCount(key->reveal()), 0);
  }
  EXPECT_TRUE(ads().appKey.empty());
  EXPECT_TRUE(game::AppOpenAdManager::ins->appOpenAdUnitID.empty());
}

struct NoVideoCase {
  const char* name;
  const char* mode;
};

class ReviveWithoutVideo : public AdsTest, public testing::WithParamInterface<NoVideoCase> {};

// Puts the game by hand into the state after a catch, with the lose screen up, the run ended and
// the map inactive, then asks for a revive that no video can pay for. Every part of that state
// must be unchanged half a second later, and no callback may be left waiting in the manager.
TEST_P(ReviveWithoutVideo, LeavesTheLoseScreenUpAndShowsNoVideo) {
  Start(GetParam().mode);
  if (HasFatalFailure()) return;
  game::UIManager& menus = *game::UIManager::ins;
  game::GameController& controller = *game::GameController::ins;
  menus.ShowUI(game::MenuUI::GamePlay);
  controller.PlayChapter(0);
  Run(1.0);
  // What a monster catch does.
  menus.ShowUI(game::MenuUI::LoseUI);
  controller.inGame = false;
  controller.mapController->gameObject()->SetActive(false);
  Step(1, playertest::kFrame);
  ASSERT_FALSE(local_->ads().IsRewardedVideoAvailable());
  menus.loseUI->Revive();
  Run(0.5);
  EXPECT_TRUE(menus.loseUI->gameObject()->activeSelf());
  EXPECT_FALSE(menus.gamePlay->gameObject()->activeSelf());
  EXPECT_FALSE(controller.inGame);
  EXPECT_FALSE(controller.mapController->gameObject()->activeSelf());
  EXPECT_EQ(local_->cardOnScreen(), nullptr);
  EXPECT_EQ(TraceCount("VIDEO_REWARD_AD_SHOW"), 0);
  EXPECT_EQ(TraceCount("CHECK_REVIVE"), 0);
  EXPECT_FALSE(static_cast<bool>(ads().OnCompleteRewardMethod)) << "answered false at once";
}

// Two ways to have no video: the network never fills, or its answer takes 100 s, far beyond the
// length of the test.
INSTANTIATE_TEST_SUITE_P(Networks, ReviveWithoutVideo,
                         testing::Values(NoVideoCase{"NoFill", "nofill"},
                                         NoVideoCase{"StillLoading", "fill,latency=100"}),
                         [](const testing::TestParamInfo<NoVideoCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(AdsTest, AFailedInterstitialLoadIsLoadedAgainInTheSameFrame) {
  Start("fail,latency=0.5");
  if (HasFatalFailure()) return;
  Run(2.2);
  // The two searches do not overlap: "ads load interstitial" is not part of "ads load failed
  // interstitial", because "failed" stands between the words.
  const std::vector<long> failed = FramesOf("ads load failed interstitial");
  const std::vector<long> loads = FramesOf("ads load interstitial");
  ASSERT_GE(failed.size(), 3u) << testing::PrintToString(traceLines());
  ASSERT_EQ(loads.size(), failed.size() + 1) << "the first load, then one after every failure";
  // Load 0 is the one from start-up, so the load answering failure i is at i + 1. Equal frame
  // numbers mean the retry did not wait for a later frame.
  for (size_t i = 0; i < failed.size(); ++i) EXPECT_EQ(loads[i + 1], failed[i]) << "failure " << i;
  // Each new request takes the network's latency again (30 frames) and its answer one frame.
  for (size_t i = 1; i < failed.size(); ++i) EXPECT_NEAR(failed[i] - failed[i - 1], 31, 1);
}

TEST_F(AdsTest, AnInstanceInterstitialLoadFailureLoadsAgainAtOnce) {
  Start("fill,latency=0.1");
  if (HasFatalFailure()) return;
  Run(1.0);
  ASSERT_TRUE(local_->ads().IsInterstitialReady());
  ads().ShowInterstitial();
  Step(1, playertest::kFrame);
  ASSERT_NE(local_->cardOnScreen(), nullptr) << "the shown interstitial leaves the slot empty";
  const size_t before = FramesOf("ads load interstitial").size();
  // Raised by hand and counted without a step in between, so the new load must be requested inside
  // the event handler. The slot has to be empty first, which is why an interstitial is shown
  // above.
  local_->ads().events().interstitialInstanceLoadFailed.Raise("inst-7", dw::AdError{2, "no fill"});
  EXPECT_EQ(FramesOf("ads load interstitial").size(), before + 1);
  EXPECT_EQ(
      log.Count("InterstitialAdLoadFailedDemandOnlyEvent instanceId=inst-7 error=2 description=no fill"), 1);
}

TEST_F(AdsTest, AFailedBannerIsDestroyedAndLoadedAgainAtOnce) {
  Start("fill,latency=0.1");
  if (HasFatalFailure()) return;
  Run(1.0);
  // The test has not asked for a banner; start-up alone brings it up.
  ASSERT_TRUE(network().bannerShown());
  // A real service may report a failed refresh while a banner is up.
  network().SetFill(dw::AdFill::Fail);
  // Counted after the network is set to fail, so the reload caused by the raised event cannot put
  // a banner back up before the checks below.
  const size_t loads = FramesOf("ads banner load 320x50 bottom").size();
  local_->ads().events().bannerLoadFailed.Raise(dw::AdError{3, "timeout"}, dw::AdInfo{});
  dw::Trace::Flush();
  EXPECT_FALSE(network().bannerShown());
  std::vector<std::string> order;
  for (const std::string& line : traceLines())
    for (const char* what : {"ads banner destroyed", "ads banner load 320x50 bottom"})
      if (line.find(what) != std::string::npos) order.push_back(what);
  // Start-up may have left earlier banner lines, so only the last two are compared. The size check
  // also protects the index size() - 2, which would wrap around on a shorter list.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], "ads banner destroyed");
  EXPECT_EQ(order.back(), "ads banner load 320x50 bottom");
  EXPECT_EQ(FramesOf("ads banner load 320x50 bottom").size(), loads + 1);
  // The network's own failures are answered the same way, in the frame they arrive.
  Run(1.0);
  const std::vector<long> failed = FramesOf("ads load failed banner");
  const std::vector<long> again = FramesOf("ads banner load 320x50 bottom");
  ASSERT_GE(failed.size(), 2u);
  // Searched for rather than matched by index, because the loads also include the one from
  // start-up and the one answering the event raised by hand.
  for (long f : failed) EXPECT_NE(std::find(again.begin(), again.end(), f), again.end()) << "frame " << f;
  // Once the network fills again, the running chain of retries must bring the banner back without
  // a new request from the test.
  network().SetFill(dw::AdFill::Fill);
  Run(1.0);
  EXPECT_TRUE(network().bannerShown());
}

// One event and the log line expected from it. The name serves both as the test's name and as the
// text that must appear exactly once in the log.
struct RaisedCase {
  const char* name;
  std::function<void(dw::AdMediationEvents&)> raise;
  const char* line;  // the one log line it writes
};

class RaisedByHand : public AdsTest, public testing::WithParamInterface<RaisedCase> {};

// With no fill and a latency of 100 s the network stays quiet, and clearing the log drops the
// start-up lines. What remains must come from the raised event, so the final size check also
// catches a handler that writes something extra.
TEST_P(RaisedByHand, WritesItsOneLineWithTheEventsData) {
  const RaisedCase& c = GetParam();
  Start("nofill,latency=100");
  if (HasFatalFailure()) return;
  log.Clear();
  c.raise(local_->ads().events());
  EXPECT_EQ(log.Count(c.name), 1) << testing::PrintToString(log.lines());
  EXPECT_EQ(log.Count(c.line), 1) << testing::PrintToString(log.lines());
  EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
}

// Shared by all the failure cases; its code and text must come out in their lines as "error=5
// description=no ad is loaded".
const dw::AdError kError{5, "no ad is loaded"};

// Each instance event carries its own id, so a handler attached to the wrong event or printing the
// wrong value is noticed. The credited amounts, 20 and 150, differ for the same reason: swapped
// arguments would change the line.
INSTANTIATE_TEST_SUITE_P(
    InstanceAndOfferwallEvents, RaisedByHand,
    testing::Values(
        RaisedCase{"RewardedVideoAdLoadedDemandOnlyEvent",
                   [](auto& e) { e.rewardedVideoInstanceLoaded.Raise("inst-1"); },
                   "RewardedVideoAdLoadedDemandOnlyEvent instanceId=inst-1"},
        RaisedCase{
            "RewardedVideoAdLoadFailedDemandOnlyEvent",
            [](auto& e) { e.rewardedVideoInstanceLoadFailed.Raise("inst-2", kError); },
            "RewardedVideoAdLoadFailedDemandOnlyEvent instanceId=inst-2 error=5 description=no ad is loaded"},
        RaisedCase{"RewardedVideoAdOpenedDemandOnlyEvent",
                   [](auto& e) { e.rewardedVideoInstanceOpened.Raise("inst-3"); },
                   "RewardedVideoAdOpenedDemandOnlyEvent instanceId=inst-3"},
        RaisedCase{"RewardedVideoAdRewardedDemandOnlyEvent",
                   [](auto& e) { e.rewardedVideoInstanceRewarded.Raise("inst-4"); },
                   "RewardedVideoAdRewardedDemandOnlyEvent instanceId=inst-4"},
        RaisedCase{"RewardedVideoAdClosedDemandOnlyEvent",
                   [](auto& e) { e.rewardedVideoInstanceClosed.Raise("inst-5"); },
                   "RewardedVideoAdClosedDemandOnlyEvent instanceId=inst-5"},
        RaisedCase{
            "RewardedVideoAdShowFailedDemandOnlyEvent",
            [](auto& e) { e.rewardedVideoInstanceShowFailed.Raise("inst-6", kError); },
            "RewardedVideoAdShowFailedDemandOnlyEvent instanceId=inst-6 error=5 description=no ad is loaded"},
        RaisedCase{"RewardedVideoAdClickedDemandOnlyEvent",
                   [](auto& e) { e.rewardedVideoInstanceClicked.Raise("inst-7"); },
                   "RewardedVideoAdClickedDemandOnlyEvent instanceId=inst-7"},
        RaisedCase{"InterstitialAdReadyDemandOnlyEvent",
                   [](auto& e) { e.interstitialInstanceReady.Raise("inst-8"); },
                   "InterstitialAdReadyDemandOnlyEvent instanceId=inst-8"},
        RaisedCase{"InterstitialAdOpenedDemandOnlyEvent",
                   [](auto& e) { e.interstitialInstanceOpened.Raise("inst-9"); },
                   "InterstitialAdOpenedDemandOnlyEvent instanceId=inst-9"},
        RaisedCase{"InterstitialAdClosedDemandOnlyEvent",
                   [](auto& e) { e.interstitialInstanceClosed.Raise("inst-10"); },
                   "InterstitialAdClosedDemandOnlyEvent instanceId=inst-10"},
        RaisedCase{
            "InterstitialAdShowFailedDemandOnlyEvent",
            [](auto& e) { e.interstitialInstanceShowFailed.Raise("inst-11", kError); },
            "InterstitialAdShowFailedDemandOnlyEvent instanceId=inst-11 error=5 description=no ad is loaded"},
        RaisedCase{"InterstitialAdClickedDemandOnlyEvent",
                   [](auto& e) { e.interstitialInstanceClicked.Raise("inst-12"); },
                   "InterstitialAdClickedDemandOnlyEvent instanceId=inst-12"},
        RaisedCase{"OfferwallAvailableEvent", [](auto& e) { e.offerwallAvailable.Raise(true); },
                   "OfferwallAvailableEvent available=true"},
        RaisedCase{"OfferwallOpenedEvent", [](auto& e) { e.offerwallOpened.Raise(); },
                   "OfferwallOpenedEvent"},
        RaisedCase{"OfferwallShowFailedEvent", [](auto& e) { e.offerwallShowFailed.Raise(kError); },
                   "OfferwallShowFailedEvent error=5 description=no ad is loaded"},
        RaisedCase{"OfferwallAdCreditedEvent", [](auto& e) { e.offerwallCredited.Raise(20, 150); },
                   "OfferwallAdCreditedEvent credits=20 totalCredits=150"},
        RaisedCase{"GetOfferwallCreditsFailedEvent", [](auto& e) { e.offerwallCreditsFailed.Raise(kError); },
                   "GetOfferwallCreditsFailedEvent error=5 description=no ad is loaded"},
        RaisedCase{"OfferwallClosedEvent", [](auto& e) { e.offerwallClosed.Raise(); },
                   "OfferwallClosedEvent"}),
    [](const testing::TestParamInfo<RaisedCase>& p) { return std::string(p.param.name); });

}  // namespace
