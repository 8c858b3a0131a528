// The ad manager against the local ad network: reward answers, interstitials, the in-game
// countdown and the banner, each driven through the network's modes.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "game_scene.h"
#include "platform/core/time.h"
#include "platform/data/content_library.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/local_services.h"
#include "player_fixture.h"
#include "services/app_open_ad_manager.h"
#include "services/manager_ads.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace {

class AdsTest : public playertest::PlayerTest {
 protected:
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
    local_->ads().events().rewardedVideoClosed.Add([this](const dw::AdInfo&) { closedAt_ = Now(); });
  }
  static double Now() { return dw::Time::realtimeSinceStartup; }
  game::ManagerAds& ads() { return *game::ManagerAds::ins; }
  void Ask() {
    ads().ShowRewarded([this](bool v) {
      answers_.push_back(v);
      answeredAt_ = Now();
    });
  }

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

TEST_P(RewardAnswers, TheCallbackHearsOnceAndAtTheRightTime) {
  const RewardCase& c = GetParam();
  Start(c.mode);
  if (HasFatalFailure()) return;
  WaitForRewardedVideo();
  if (std::string(c.mode).find("showfail") == std::string::npos) {
    ASSERT_TRUE(local_->ads().IsRewardedVideoAvailable());
  }
  const int loadsBefore = TraceCount("ads load rewarded_video");
  Ask();
  if (c.skip) {
    Step(1, playertest::kFrame);
    ASSERT_NE(local_->cardOnScreen(), nullptr);
    local_->cardOnScreen()->Skip();
  }
  Run(4.0);
  EXPECT_EQ(answers_, c.answers);
  if (c.afterClose >= 0.0) {
    EXPECT_NEAR(answeredAt_ - closedAt_, c.afterClose, playertest::kFrame + 1e-6);
  }
  EXPECT_GT(TraceCount("ads load rewarded_video"), loadsBefore) << "the next video is loaded";
}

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
  for (int i = 0; i < 120 && closedAt_ < 0.0; ++i) Step(1, playertest::kFrame);
  ASSERT_GE(closedAt_, 0.0);
  EXPECT_TRUE(answers_.empty());
  std::vector<bool> second;
  ads().ShowRewarded([&](bool v) { second.push_back(v); });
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
  ads().ShowInterstitial([&] { ++second; });
  EXPECT_EQ(second, 1);
  dw::Time::timeScale = 0.5f;
  local_->cardOnScreen()->Skip();
  Run(0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(dw::Time::timeScale, 1.0f);
  EXPECT_EQ(TraceCount("INTER_AD_SHOW"), 1);
  EXPECT_GE(TraceCount("ads load interstitial"), 2) << "the next one is loaded";
}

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

TEST_F(AdsTest, TheCountdownShowsThePanelInItsLastSecondsAndAsksForAnInterstitial) {
  Start("nofill");
  if (HasFatalFailure()) return;
  game::GameController& controller = *game::GameController::ins;
  game::GamePlayUI& hud = *game::UIManager::ins->gamePlay;
  ads().timeShowAds = 60.0f;
  controller.inGame = true;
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
  Run(1.0);
  const float left = ads().timeShowAdsInGame;
  Run(2.0);
  EXPECT_EQ(ads().timeShowAdsInGame, left) << "a run that ended stops its countdown";
}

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
    if (key->empty()) continue;
    EXPECT_EQ(log.Count(key->reveal()), 0);
    EXPECT_EQ(TraceCount(key->reveal()), 0);
  }
  EXPECT_TRUE(ads().appKey.empty());
  EXPECT_TRUE(game::AppOpenAdManager::ins->appOpenAdUnitID.empty());
}

}  // namespace
