// The local ad network as the ad manager meets it: rewarded videos, interstitials and the banner,
// their events on the main thread in the order the game relies on, load failures and retries,
// and the full-screen card driven headless, by a scenario's calls and by a view.

#include "platform/services/local_ad_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/method_registry.h"
#include "platform/services/ad_card.h"
#include "services_fixture.h"

namespace {

using dw::AdErrorCode;
using dw::AdFill;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// AdError carries its code as a plain integer, so expected strings are built from the enum through
// this cast and not from literal numbers.
int Code(AdErrorCode c) { return static_cast<int>(c); }

// Start turns each event it subscribes to into a line of text through Hear, and the tests compare
// the collected lines with an exact sequence. An event Start does not subscribe to, such as
// rewardedVideoClicked, leaves no line unless the test adds its own handler.
class AdNetworkTest : public dwtest::ServicesTest {
 protected:
  /// Installs, records every event the ad manager acts on, initialises and steps until ready.
  dw::AdMediationService& Start(AdFill fill = AdFill::Fill,
                                dw::LocalServiceSettings s = dwtest::QuickSettings()) {
    // The fill argument overwrites the fill inside the settings passed in, so a caller chooses it
    // through the first parameter only.
    s.ads.fill = fill;
    Install(s);
    dw::AdMediationService& ads = services().ads();
    auto& e = ads.events();
    // Handlers go in before Init is called, so the completion event that Start waits for below
    // cannot be missed.
    e.initializationCompleted.Add([this] { Hear("init"); });
    e.rewardedVideoAvailabilityChanged.Add([this](bool a) { Hear(a ? "available" : "unavailable"); });
    e.rewardedVideoLoadFailed.Add(
        [this](dw::AdError err) { Hear("load failed " + std::to_string(err.code)); });
    e.rewardedVideoOpened.Add([this](dw::AdInfo) { Hear("opened"); });
    // The placement and reward are folded into the line, so an order check covers the payload too:
    // the default placement gives "rewarded default_rewarded Reward 1".
    e.rewardedVideoRewarded.Add([this](dw::AdPlacement p, dw::AdInfo) {
      Hear("rewarded " + p.name + " " + p.rewardName + " " + std::to_string(p.rewardAmount));
    });
    e.rewardedVideoShowFailed.Add(
        [this](dw::AdError err, dw::AdInfo) { Hear("show failed " + std::to_string(err.code)); });
    e.rewardedVideoClosed.Add([this](dw::AdInfo) { Hear("closed"); });
    e.interstitialReady.Add([this](dw::AdInfo) { Hear("inter ready"); });
    e.interstitialLoadFailed.Add(
        [this](dw::AdError err) { Hear("inter load failed " + std::to_string(err.code)); });
    e.interstitialOpened.Add([this](dw::AdInfo) { Hear("inter opened"); });
    e.interstitialShowFailed.Add(
        [this](dw::AdError err, dw::AdInfo) { Hear("inter show failed " + std::to_string(err.code)); });
    e.interstitialClosed.Add([this](dw::AdInfo) { Hear("inter closed"); });
    e.bannerLoaded.Add([this](dw::AdInfo) { Hear("banner loaded"); });
    e.bannerLoadFailed.Add(
        [this](dw::AdError err, dw::AdInfo) { Hear("banner failed " + std::to_string(err.code)); });
    // The whole record is kept next to the line of text, because revenue, network and instance
    // name do not appear in the text.
    e.impressionDataReady.Add([this](dw::ImpressionData d) {
      impressions.push_back(d);
      Hear("impression " + d.adUnit);
    });
    ads.Init("test-app-key");
    StepUntil([&] { return Find("init") != nullptr; }, 120);
    EXPECT_TRUE(ads.isInitialized());
    // Tests begin with an empty list, so "init" never shows up in their expected sequences.
    heard.clear();
    return ads;
  }

  // Searches all that was heard since the last clear, so an event that came during an earlier wait
  // still counts. A test that needs a fresh occurrence has to clear heard first.
  int Wait(const std::string& what, int maxFrames = 600) {
    return StepUntil([&] { return Find(what) != nullptr; }, maxFrames);
  }

  // Looks the card up anew on each call and gives null when no card object exists. Tests use that
  // null as the sign that the ad is gone, so call this again after stepping past a close.
  dw::AdCard* Card() {
    dw::SceneObject* o = engine().Find(dw::AdCard::kObjectName);
    return o ? o->GetComponent<dw::AdCard>() : nullptr;
  }

  // Clearing heard does not clear this list; it gathers impressions over the whole test.
  std::vector<dw::ImpressionData> impressions;
};

enum class Player { Watches, SkipsHalfway };

// The fill decides how the network answers, and the player decides whether the card is left to run
// or skipped.
struct RewardedCase {
  const char* name;
  AdFill fill;
  Player player;
  std::vector<std::string> afterShow;  // what the game hears from the show on
};
/// Names the case in test listings and failure messages.
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class RewardedFlow : public AdNetworkTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedFlow, DeliversItsEventsOnTheMainThreadInOrder) {
  const RewardedCase& c = GetParam();
  auto& ads = Start(c.fill);
  ads.LoadRewardedVideo();
  Step(40);  // more than the load latency
  // ShowFail loads just as Fill does and goes wrong only when shown, so the video counts as
  // available in both cases.
  EXPECT_EQ(ads.IsRewardedVideoAvailable(), c.fill == AdFill::Fill || c.fill == AdFill::ShowFail);
  // Drops the lines from loading, so the comparison below starts at the show.
  heard.clear();

  long long shownAt = dw::Time::frameCount;
  ads.ShowRewardedVideo("");
  EXPECT_TRUE(heard.empty()) << "an event arrived inside the call that caused it";
  if (c.player == Player::SkipsHalfway) {
    // Sixty frames is half of the 120-frame video, so the card is still playing and the skip has
    // to cost the player the reward.
    Step(60);
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(Card()->state(), dw::AdCardState::Playing);
    EXPECT_TRUE(dw::Methods::Call(*Card(), "Skip"));
  }
  // Long enough for the full 120 frames and the queued events after them. Without a view nobody
  // has to press close: the watched card goes away by itself.
  Step(200);

  // The match is exact in order and number, so it also proves absences, such as no reward after a
  // skip.
  EXPECT_THAT(HeardNames(), ElementsAreArray(c.afterShow));
  for (const auto& h : heard) EXPECT_TRUE(h.mainThread) << h.what;
  EXPECT_EQ(Card(), nullptr) << "the card is gone once closed";
  EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "a shown or failed video is used up";
  // Only the watched case hears this line; the other three pass over the timing and impression
  // checks.
  if (const dwtest::Heard* reward = Find("rewarded default_rewarded Reward 1")) {
    // The 2 s video runs 120 frames, then the reward comes through the queue in the next one.
    EXPECT_NEAR(static_cast<double>(reward->frame - shownAt), 121.0, 1.0);
    ASSERT_EQ(impressions.size(), 1u);
    ASSERT_TRUE(impressions[0].revenue.has_value());
    EXPECT_GE(*impressions[0].revenue, 0.008);
    EXPECT_LE(*impressions[0].revenue, 0.025);
    EXPECT_FALSE(impressions[0].adNetwork.empty());
    EXPECT_FALSE(impressions[0].instanceName.empty());
    EXPECT_EQ(impressions[0].placement, "default_rewarded");
  }
}

// A skip gives the watched sequence minus the reward. With no fill there was no video to use up,
// so "unavailable" is missing, while a failed show does use the video up and reports that before
// the failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedFlow,
    ::testing::Values(RewardedCase{"watched",
                                   AdFill::Fill,
                                   Player::Watches,
                                   {"unavailable", "opened", "impression rewarded_video",
                                    "rewarded default_rewarded Reward 1", "closed"}},
                      RewardedCase{"skipped",
                                   AdFill::Fill,
                                   Player::SkipsHalfway,
                                   {"unavailable", "opened", "impression rewarded_video", "closed"}},
                      RewardedCase{"not_available",
                                   AdFill::NoFill,
                                   Player::Watches,
                                   {"show failed " + std::to_string(Code(AdErrorCode::NoAdToShow))}},
                      RewardedCase{
                          "show_failed",
                          AdFill::ShowFail,
                          Player::Watches,
                          {"unavailable", "show failed " + std::to_string(Code(AdErrorCode::ShowFailed))}}),
    [](const auto& p) { return std::string(p.param.name); });

// The offline case keeps AdFill::Fill and still expects NoConnection, so a missing connection has
// to win over a network that would fill.
struct LoadFailureCase {
  const char* name;
  AdFill fill;
  bool offline;
  AdErrorCode code;
};
/// Names the case in test listings and failure messages.
void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailure : public AdNetworkTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailure, EveryFormatHearsWhyAfterTheLatency) {
  const LoadFailureCase& c = GetParam();
  auto& ads = Start(c.fill);
  // Switched after Start has returned, so initialisation runs under the same conditions in all
  // three cases and only the loads meet the lost connection.
  services().SetOffline(c.offline);
  long long asked = dw::Time::frameCount;
  ads.LoadRewardedVideo();
  ads.LoadInterstitial();
  ads.LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
  Step(40);
  std::string code = std::to_string(Code(c.code));
  // The three loads start in the same frame and are answered in the order they were asked for. The
  // rewarded video gives two lines, the failure and then its availability; the other formats give
  // one each.
  EXPECT_THAT(HeardNames(), ElementsAre("load failed " + code, "unavailable", "inter load failed " + code,
                                        "banner failed " + code));
  // 0.5 s of latency is 30 frames; the answer comes through the queue in the frame after.
  EXPECT_NEAR(static_cast<double>(heard.front().frame - asked), 31.0, 1.0);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(services().localAds().bannerShown());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    ::testing::Values(LoadFailureCase{"no_fill", AdFill::NoFill, false, AdErrorCode::NoFill},
                      LoadFailureCase{"network_error", AdFill::Fail, false, AdErrorCode::NetworkError},
                      LoadFailureCase{"offline", AdFill::Fill, true, AdErrorCode::NoConnection}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdNetworkTest, InterstitialIsReadyShowsAndCloses) {
  auto& ads = Start();
  ads.LoadInterstitial();
  Wait("inter ready");
  EXPECT_TRUE(ads.IsInterstitialReady());
  long long shownAt = dw::Time::frameCount;
  ads.ShowInterstitial();
  // Readiness drops inside the show call, before a frame has been stepped or an event delivered.
  EXPECT_FALSE(ads.IsInterstitialReady());
  Wait("inter closed");
  EXPECT_THAT(HeardNames(),
              ElementsAre("inter ready", "inter opened", "impression interstitial", "inter closed"));
  // A 1 s interstitial: 60 frames, then the close comes through the queue.
  EXPECT_NEAR(static_cast<double>(Find("inter closed")->frame - shownAt), 61.0, 1.0);
  for (const auto& h : heard) EXPECT_TRUE(h.mainThread) << h.what;
}

TEST_F(AdNetworkTest, InterstitialLoadFailureIsRetriedUntilItFills) {
  auto& ads = Start(AdFill::NoFill);
  int failures = 0;
  // As the ad manager does: ask again at once after a failure; the network fills from the third try.
  ads.events().interstitialLoadFailed.Add([&](dw::AdError) {
    // The first failure leaves NoFill in place; the second switches to Fill before asking again,
    // so the third load succeeds. Asking from inside the failure handler has to work, since that
    // is the only place the retries come from.
    if (++failures == 2) services().localAds().SetFill(AdFill::Fill);
    ads.LoadInterstitial();
  });
  ads.LoadInterstitial();
  // Three tries of about 31 frames each take some 93 frames, well inside this limit.
  Wait("inter ready", 300);
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(ads.IsInterstitialReady());
  std::string noFill = "inter load failed " + std::to_string(Code(AdErrorCode::NoFill));
  EXPECT_THAT(HeardNames(), ElementsAre(noFill, noFill, "inter ready"));
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NEAR(static_cast<double>(heard[2].frame - heard[1].frame), 31.0, 1.0)
      << "each try takes the latency";
}

TEST_F(AdNetworkTest, BannerFailureIsAnsweredByReloadingAndALoadedBannerShowsWhereAsked) {
  auto& ads = Start(AdFill::NoFill);
  auto& local = services().localAds();
  // Runs inside the failure event: the failed banner is destroyed and a new one requested before
  // the handler returns, and that new request must survive the destroy just before it.
  ads.events().bannerLoadFailed.Add([&](dw::AdError, dw::AdInfo info) {
    EXPECT_EQ(info.adUnit, "banner");
    local.SetFill(AdFill::Fill);
    ads.DestroyBanner();
    ads.LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
  });
  ads.LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
  Wait("banner loaded");
  // No frame is stepped between the wait and this check, so the impression has to arrive in the
  // same frame as "banner loaded".
  EXPECT_THAT(HeardNames(), ElementsAre("banner failed " + std::to_string(Code(AdErrorCode::NoFill)),
                                        "banner loaded", "impression banner"));
  EXPECT_TRUE(local.bannerShown());
  EXPECT_EQ(local.bannerPosition(), dw::BannerPosition::Bottom);
  EXPECT_EQ(local.bannerSize(), dw::kBannerStandard);
  ads.DestroyBanner();
  EXPECT_FALSE(local.bannerShown());

  // A banner destroyed while it still loads never turns up.
  heard.clear();
  ads.LoadBanner(dw::kBannerLarge, dw::BannerPosition::Top);
  // Five frames is well short of the 30-frame load latency; the 60 frames after the destroy run
  // past the moment the banner would have appeared.
  Step(5);
  ads.DestroyBanner();
  Step(60);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(local.bannerShown());
}

TEST_F(AdNetworkTest, LoadsBeforeInitCompletesStartWithItAndLoadsBeforeInitFail) {
  // Start is not used here because it returns only once initialisation is done, and this test
  // needs the time before that.
  Install();
  auto& ads = services().ads();
  ads.events().rewardedVideoLoadFailed.Add(
      [this](dw::AdError e) { Hear("failed " + std::to_string(e.code)); });
  // Only the change to available is recorded; the "unavailable" that goes with a failed load would
  // otherwise join the lists below.
  ads.events().rewardedVideoAvailabilityChanged.Add([this](bool a) {
    if (a) Hear("available");
  });
  ads.events().interstitialReady.Add([this](dw::AdInfo) { Hear("inter ready"); });

  ads.LoadRewardedVideo();
  Step();
  EXPECT_THAT(HeardNames(), ElementsAre("failed " + std::to_string(Code(AdErrorCode::NotInitialised))));

  ads.Init("");  // refused: no key
  // A valid key needs only 0.1 s, about 6 frames, so still being uninitialised after 30 means
  // refused and not merely slow.
  Step(30);
  EXPECT_FALSE(ads.isInitialized());
  EXPECT_TRUE(log.Contains("Init refused"));

  heard.clear();
  ads.Init("key");
  // Both loads are asked for while initialisation is still running. They are held until it
  // completes and answered in the order of the calls, interstitial first.
  ads.LoadInterstitial();
  ads.LoadRewardedVideo();
  Step(60);  // 0.1 s init + 0.5 s load
  EXPECT_THAT(HeardNames(), ElementsAre("inter ready", "available"));
}

TEST_F(AdNetworkTest, OnlyOneFullScreenAdAtATime) {
  auto& ads = Start();
  ads.LoadRewardedVideo();
  ads.LoadInterstitial();
  Wait("inter ready");
  Wait("available");
  ads.ShowRewardedVideo("");
  Step();
  EXPECT_FALSE(ads.IsInterstitialReady()) << "not offered while a card is up";
  ads.ShowInterstitial();
  Step();
  // Searches for the one line instead of matching the whole list, which also holds the loading and
  // rewarded events by now.
  EXPECT_NE(Find("inter show failed " + std::to_string(Code(AdErrorCode::AlreadyShowing))), nullptr);
  Wait("closed");
  EXPECT_TRUE(ads.IsInterstitialReady()) << "the interstitial was kept for later";
}

// The card as a state machine, with a view standing in for the windowed drawing.
class RecordingView : public dw::AdView {
 public:
  void OpenCard(dw::AdCard& card) override {
    calls.push_back("open " + std::string(dw::AdCardKindName(card.kind())));
  }
  // Kept out of calls because refreshes repeat while the card is up and would break the exact call
  // lists in the tests.
  void RefreshCard(const dw::AdCard& card) override {
    lastSecondsLeft = card.secondsLeft();
    ++refreshes;
  }
  void CloseCard(const dw::AdCard&) override { calls.push_back("close"); }
  void ShowBanner(dw::BannerSize, dw::BannerPosition, const dw::AdInfo&) override {
    calls.push_back("banner");
  }
  void HideBanner() override { calls.push_back("hide banner"); }
  std::vector<std::string> calls;
  // Starts at a value no test expects, so a card that was never refreshed cannot pass for one
  // showing 2 or 1 seconds.
  int lastSecondsLeft = -1;
  int refreshes = 0;
};

TEST_F(AdNetworkTest, WithAViewTheCardCountsDownInRealTimeAndWaitsForClose) {
  auto& ads = Start();
  RecordingView view;
  services().SetAdView(&view);
  ads.LoadRewardedVideo();
  Wait("available");
  dw::Time::timeScale = 0.0f;  // the game pauses behind the ad; the video plays on
  ads.ShowRewardedVideo("");
  // The card exists as soon as the show call returns, although its events are still waiting in the
  // queue.
  dw::AdCard* card = Card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->secondsLeft(), 2);
  // After 30 frames 1.5 s remain, and the countdown rounds up to 2. After 61 frames just under one
  // second remains, which shows as 1.
  Step(30);
  EXPECT_EQ(view.lastSecondsLeft, 2);
  Step(31);
  EXPECT_EQ(view.lastSecondsLeft, 1);

  card->Close();  // not yet: the close button is not there while the video plays
  EXPECT_TRUE(log.Contains("Skip closes it early"));
  EXPECT_EQ(card->state(), dw::AdCardState::Playing);

  Wait("rewarded default_rewarded Reward 1");
  ASSERT_NE(Card(), nullptr) << "a drawn card stays up after the video until the player closes it";
  EXPECT_TRUE(Card()->canClose());
  EXPECT_EQ(Find("closed"), nullptr);
  EXPECT_TRUE(dw::Methods::Call(*Card(), "Close"));
  Step(2);
  EXPECT_NE(Find("closed"), nullptr);
  EXPECT_EQ(Card(), nullptr);
  EXPECT_THAT(view.calls, ElementsAre("open rewarded", "close"));
  // timeScale is static and not part of this test's objects, so the paused value would otherwise
  // stay in force.
  dw::Time::timeScale = 1.0f;

  ads.LoadBanner(dw::kBannerStandard, dw::BannerPosition::Top);
  Wait("banner loaded");
  ads.DestroyBanner();
  // calls keeps growing over the test, so the card's two entries come first. Hiding the banner
  // reaches the view within DestroyBanner, with no frame stepped.
  EXPECT_THAT(view.calls, ElementsAre("open rewarded", "close", "banner", "hide banner"));
}

TEST_F(AdNetworkTest, ASkipAfterTheVideoEndedKeepsTheRewardAndAClickIsHeard) {
  auto& ads = Start();
  RecordingView view;
  services().SetAdView(&view);
  ads.events().rewardedVideoClicked.Add([this](dw::AdPlacement, dw::AdInfo) { Hear("clicked"); });
  ads.LoadRewardedVideo();
  Wait("available");
  heard.clear();
  // An unknown placement name falls back to the default one, as the reward line below shows.
  ads.ShowRewardedVideo("unknown placement");
  Step(10);
  EXPECT_TRUE(dw::Methods::Call(*Card(), "Click"));
  Wait("rewarded default_rewarded Reward 1");
  // The video has ended and the view keeps the card open, so this skip only closes it: the list
  // holds one reward, followed by the close.
  EXPECT_TRUE(dw::Methods::Call(*Card(), "Skip"));
  Step(2);
  EXPECT_THAT(HeardNames(), ElementsAre("unavailable", "opened", "impression rewarded_video", "clicked",
                                        "rewarded default_rewarded Reward 1", "closed"));
}

}  // namespace
