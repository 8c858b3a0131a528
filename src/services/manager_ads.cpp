/*
 * Runs rewarded videos, interstitials and banners through one mediation service. Start initialises
 * the service, subscribes to its events and asks for the first ads; later loads follow from close
 * and failure events. A show method stores the caller's callback for the reward or close event to
 * answer, or answers at once when no ad is ready. Many events have two handlers, and where one of
 * them acts, the other only logs. timeShowAds is both the cool-down after an interstitial and the
 * length of the in-game countdown.
 */
#include "services/manager_ads.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/services.h"
#include "platform/ui/floating_joystick.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Each Describe appends the text of one piece of event data to an event's log line.
using LineText = fmt::memory_buffer;

// Missing revenue prints as "none", which keeps it apart from a revenue of 0.
void Revenue(LineText& out, const std::optional<double>& revenue) {
  if (revenue) fmt::format_to(fmt::appender(out), "{}", *revenue);
  else out.append(std::string_view("none"));
}
// The doubled braces print as single ones. The group opened here is closed after the revenue, so
// the three appends read as one adInfo={...} block.
void Describe(LineText& out, const dw::AdInfo& a) {
  fmt::format_to(fmt::appender(out),
                 " adInfo={{unit={} network={} instance={} id={} auction={} country={} revenue=", a.adUnit,
                 a.adNetwork, a.instanceName, a.instanceId, a.auctionId, a.country);
  Revenue(out, a.revenue);
  fmt::format_to(fmt::appender(out), " precision={}}}", a.precision);
}
// Like the other overloads, it begins with a space, which is what separates the pieces of a line.
void Describe(LineText& out, const dw::AdError& e) {
  fmt::format_to(fmt::appender(out), " error={} description={}", e.code, e.description);
}
void Describe(LineText& out, const dw::AdPlacement& p) {
  fmt::format_to(fmt::appender(out), " placement={} reward={} amount={}", p.name, p.rewardName,
                 p.rewardAmount);
}
// Built in three steps like the ad info: the brace opened in the first is closed in the last.
void Describe(LineText& out, const dw::ImpressionData& d) {
  fmt::format_to(
      fmt::appender(out),
      " impression={{auction={} unit={} network={} instance={} id={} placement={} country={} revenue=",
      d.auctionId, d.adUnit, d.adNetwork, d.instanceName, d.instanceId, d.placement, d.country);
  Revenue(out, d.revenue);
  fmt::format_to(fmt::appender(out), " precision={} lifetime={}}}", d.precision, d.lifetimeRevenue);
}
// Any string given to Line is labelled as an instance id, so other text needs its own overload.
void Describe(LineText& out, const std::string& instanceId) {
  fmt::format_to(fmt::appender(out), " instanceId={}", instanceId);
}
// Takes more than bools: an int or a string literal converts to bool before it would convert to
// std::string, and would print as available=true or false. Pass literals as std::string and give
// new types their own overload.
void Describe(LineText& out, bool available) {
  fmt::format_to(fmt::appender(out), " available={}", available);
}

/// One log line: the event's name, then its data (formatted on the stack; fmt's buffer holds
/// 500 characters before it needs the heap).
template <class... Args>
void Line(std::string_view name, const Args&... args) {
  // The fold below runs from left to right, so the data appears in argument order; without
  // arguments the line is just the name.
  LineText text;
  text.append(name);
  (Describe(text, args), ...);
  // The view points into text, which ends with this function, so it is good only during the call.
  dw::LogLine(std::string_view(text.data(), text.size()));
}

/// Registers `handler` of the ad manager `self` on `event`; nothing runs once it is gone.
template <class... Args, class... Params>
void On(dw::ServiceEvent<Args...>& event, const dw::Ref<ManagerAds>& self,
        void (ManagerAds::*handler)(Params...)) {
  // The handler's parameter types are deduced apart from the event's, so a handler may take by
  // reference what the event declares by value.
  event.Add([self, handler](const Args&... args) {
    if (ManagerAds* m = self) (m->*handler)(args...);
  });
}

}  // namespace

// The manager that woke last is the one other code finds, such as ConfigRemote when it applies the
// interval.
void ManagerAds::Awake() { ins = this; }

void ManagerAds::Start() {
  // Done before the service check, so the object is kept across scene loads even when ads stay
  // off.
  if (dw::Engine* engine = dw::Engine::Current()) engine->DontDestroyOnLoad(gameObject());
  dw::Services* services = dw::Services::Current();
  if (!services) {
    dw::Log("ManagerAds: no ad service installed; ads stay off");
    return;
  }
  // Only ever switches ads off; a checkNotShowAds that is already true stays true.
  if (services->noAds) checkNotShowAds = true;
  const dw::ServiceKeys& keys = services->keys();
  // The key stays wrapped in key_ and is revealed only for the Init call.
  key_ = enableTestMode ? keys.adTestAppKey : keys.adAppKey;
  dw::AdMediationService& ads = services->ads();
  ads.ValidateIntegration();
  ads.Init(key_.reveal());
  // Subscribed before the first loads, so their ready and failed events find a listener.
  RegisterHandlers(ads.events());
  LoadInterstitial();
  LoadRewardedAd();
}

// Passes the pause and the resume on to the ad service; the log line is written even without one.
void ManagerAds::OnApplicationPause(bool paused) {
  dw::Log("ManagerAds: application paused = {}", paused);
  if (dw::Services* services = dw::Services::Current()) services->ads().OnApplicationPause(paused);
}

void ManagerAds::RegisterHandlers(dw::AdMediationEvents& e) {
  // A second registration would double every reaction, for example two loads for each failed
  // interstitial.
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  const dw::Ref<ManagerAds> self = this;
  using M = ManagerAds;
  On(e.initializationCompleted, self, &M::SdkInitializationCompletedEvent);

  On(e.rewardedVideoAvailabilityChanged, self, &M::RewardedVideoAvailabilityChangedEvent);
  On(e.rewardedVideoAvailable, self, &M::ReardedVideoOnAdAvailable);
  On(e.rewardedVideoUnavailable, self, &M::ReardedVideoOnAdUnavailable);
  On(e.rewardedVideoOpened, self, &M::ReardedVideoOnAdOpenedEvent);
  On(e.rewardedVideoOpened, self, &M::RewardedVideoAdOpenedEvent);
  On(e.rewardedVideoStarted, self, &M::RewardedVideoAdStartedEvent);
  On(e.rewardedVideoEnded, self, &M::RewardedVideoAdEndedEvent);
  On(e.rewardedVideoRewarded, self, &M::ReardedVideoOnAdRewardedEvent);
  // This one of the pair answers the caller of ShowRewarded; the one above only logs.
  On(e.rewardedVideoRewarded, self, &M::RewardedVideoAdRewardedEvent);
  On(e.rewardedVideoClicked, self, &M::ReardedVideoOnAdClickedEvent);
  On(e.rewardedVideoClicked, self, &M::RewardedVideoAdClickedEvent);
  On(e.rewardedVideoShowFailed, self, &M::ReardedVideoOnAdShowFailedEvent);
  On(e.rewardedVideoShowFailed, self, &M::RewardedVideoAdShowFailedEvent);
  On(e.rewardedVideoClosed, self, &M::ReardedVideoOnAdClosedEvent);
  // This one loads the next video and starts the wait for a late reward; its partner only logs.
  On(e.rewardedVideoClosed, self, &M::RewardedVideoAdClosedEvent);

  On(e.interstitialReady, self, &M::InterstitialOnAdReadyEvent);
  On(e.interstitialReady, self, &M::InterstitialAdReadyEvent);
  On(e.interstitialLoadFailed, self, &M::InterstitialOnAdLoadFailed);
  // This one asks for another load; its partner only logs.
  On(e.interstitialLoadFailed, self, &M::InterstitialAdLoadFailedEvent);
  On(e.interstitialOpened, self, &M::InterstitialOnAdOpenedEvent);
  On(e.interstitialOpened, self, &M::InterstitialAdOpenedEvent);
  On(e.interstitialShowSucceeded, self, &M::InterstitialOnAdShowSucceededEvent);
  On(e.interstitialShowSucceeded, self, &M::InterstitialAdShowSucceededEvent);
  On(e.interstitialShowFailed, self, &M::InterstitialOnAdShowFailedEvent);
  On(e.interstitialShowFailed, self, &M::InterstitialAdShowFailedEvent);
  On(e.interstitialClicked, self, &M::InterstitialOnAdClickedEvent);
  On(e.interstitialClicked, self, &M::InterstitialAdClickedEvent);
  On(e.interstitialClosed, self, &M::InterstitialOnAdClosedEvent);
  // This one restores time, reloads and answers the caller; its partner only logs.
  On(e.interstitialClosed, self, &M::InterstitialAdClosedEvent);

  On(e.bannerLoaded, self, &M::BannerOnAdLoadedEvent);
  On(e.bannerLoaded, self, &M::BannerAdLoadedEvent);
  // Here it is the first of the pair that acts, by replacing the banner; the second only logs.
  On(e.bannerLoadFailed, self, &M::BannerOnAdLoadFailedEvent);
  On(e.bannerLoadFailed, self, &M::BannerAdLoadFailedEvent);
  On(e.bannerClicked, self, &M::BannerOnAdClickedEvent);
  On(e.bannerClicked, self, &M::BannerAdClickedEvent);
  On(e.bannerScreenPresented, self, &M::BannerOnAdScreenPresentedEvent);
  On(e.bannerScreenPresented, self, &M::BannerAdScreenPresentedEvent);
  On(e.bannerScreenDismissed, self, &M::BannerOnAdScreenDismissedEvent);
  On(e.bannerScreenDismissed, self, &M::BannerAdScreenDismissedEvent);
  On(e.bannerLeftApplication, self, &M::BannerOnAdLeftApplicationEvent);
  On(e.bannerLeftApplication, self, &M::BannerAdLeftApplicationEvent);

  On(e.rewardedVideoInstanceLoaded, self, &M::RewardedVideoAdLoadedDemandOnlyEvent);
  On(e.rewardedVideoInstanceLoadFailed, self, &M::RewardedVideoAdLoadFailedDemandOnlyEvent);
  On(e.rewardedVideoInstanceOpened, self, &M::RewardedVideoAdOpenedDemandOnlyEvent);
  On(e.rewardedVideoInstanceRewarded, self, &M::RewardedVideoAdRewardedDemandOnlyEvent);
  On(e.rewardedVideoInstanceClosed, self, &M::RewardedVideoAdClosedDemandOnlyEvent);
  On(e.rewardedVideoInstanceShowFailed, self, &M::RewardedVideoAdShowFailedDemandOnlyEvent);
  On(e.rewardedVideoInstanceClicked, self, &M::RewardedVideoAdClickedDemandOnlyEvent);
  On(e.interstitialInstanceReady, self, &M::InterstitialAdReadyDemandOnlyEvent);
  // Acts as well: it asks for a new interstitial, while the other per-instance handlers only log.
  On(e.interstitialInstanceLoadFailed, self, &M::InterstitialAdLoadFailedDemandOnlyEvent);
  On(e.interstitialInstanceOpened, self, &M::InterstitialAdOpenedDemandOnlyEvent);
  On(e.interstitialInstanceClosed, self, &M::InterstitialAdClosedDemandOnlyEvent);
  On(e.interstitialInstanceShowFailed, self, &M::InterstitialAdShowFailedDemandOnlyEvent);
  On(e.interstitialInstanceClicked, self, &M::InterstitialAdClickedDemandOnlyEvent);

  On(e.offerwallAvailable, self, &M::OfferwallAvailableEvent);
  On(e.offerwallOpened, self, &M::OfferwallOpenedEvent);
  On(e.offerwallShowFailed, self, &M::OfferwallShowFailedEvent);
  On(e.offerwallCredited, self, &M::OfferwallAdCreditedEvent);
  On(e.offerwallCreditsFailed, self, &M::GetOfferwallCreditsFailedEvent);
  On(e.offerwallClosed, self, &M::OfferwallClosedEvent);

  On(e.impressionSuccess, self, &M::ImpressionSuccessEvent);
  // Only this handler forwards revenue, while ImpressionSuccessEvent just logs, so an impression
  // reported through both events is counted once.
  On(e.impressionDataReady, self, &M::ImpressionDataReadyEvent);
}

// Quiets the player before an ad covers the game. Without the reset, a stick held at that moment
// could keep its last input. Each link to the HUD is checked, because an ad may be asked for where
// there is none.
void ManagerAds::StopPlayerForAd() {
  if (AudioManager* audio = AudioManager::ins) audio->StopOtherJumpAndMove("Step");
  if (UIManager* ui = UIManager::ins)
    if (GamePlayUI* hud = ui->gamePlay)
      if (dw::FloatingJoystick* stick = hud->floatingJoystick) {
        stick->ResetInput();
        stick->ShowBackground(false);
      }
}

// The callback gets true for an earned reward and false otherwise. With no service or no video
// ready it runs before this method returns, so callers must have their state in order before the
// call.
void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
  // A callback still waiting for a late reward is answered before the new one replaces it.
  if (lateReward_ && lateReward_.IsRunning()) {
    // The old wait is stopped first; left running, it could time out on the new callback and
    // answer it with false.
    StopRoutine(lateReward_);
    CompleteRewardedVideo(false);
  }
  OnCompleteRewardMethod = std::move(callback);
  // Cleared for each request; a true left from the last video would make the close handler skip
  // the wait for a late reward.
  receivedRewardComplete = false;
  dw::Services* services = dw::Services::Current();
  if (services && services->ads().IsRewardedVideoAvailable()) {
    StopPlayerForAd();
    if (!checkNotShowAds) services->ads().ShowRewardedVideo();
    services->analytics().LogEvent("VIDEO_REWARD_AD_SHOW");
    return;
  }
  if (OnCompleteRewardMethod) CompleteRewardedVideo(false);
}

// Answers a callback at most once: a later call finds the slot empty and returns, so a reward
// followed by a close cannot answer twice.
void ManagerAds::CompleteRewardedVideo(bool canAction) {
  if (!OnCompleteRewardMethod) return;
  // Cleared before the call, so a callback that asks for another video keeps its new one.
  std::function<void(bool)> callback = std::exchange(OnCompleteRewardMethod, nullptr);
  callback(canAction);
}

// The reward may arrive before the close event or after it; either way the caller is answered here
// with true.
void ManagerAds::RewardedVideoAdRewardedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info) {
  Line("RewardedVideoAdRewardedEvent", placement, info);
  // Set before the callback runs, because a callback that asks for another video clears the flag
  // through ShowRewarded, and setting it afterwards would undo that.
  receivedRewardComplete = true;
  // A wait is running when the close came first; ending it keeps it from answering a newer
  // callback.
  if (lateReward_ && lateReward_.IsRunning()) StopRoutine(lateReward_);
  CompleteRewardedVideo(true);
}

// If the reward came first, there is nothing left to answer. If the close came first, the caller
// is kept waiting for kLateRewardWait seconds before it is told false.
void ManagerAds::RewardedVideoAdClosedEvent(const dw::AdInfo& info) {
  Line("RewardedVideoAdClosedEvent", info);
  // Placed before the early return, so the next video is asked for however this one ended.
  LoadRewardedAd();
  if (receivedRewardComplete || !OnCompleteRewardMethod) return;
  lateReward_ = StartRoutine(IeLateReward());
}

dw::Routine ManagerAds::IeLateReward() {
  // Counts real time, so a time scale of 0 does not hold the answer back.
  co_await dw::WaitRealtime(kLateRewardWait);
  // Checked again after the wait, since the reward may have come in the meantime.
  if (!receivedRewardComplete) CompleteRewardedVideo(false);
}

void ManagerAds::RewardedVideoAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("RewardedVideoAdShowFailedEvent", error, info);
  LoadRewardedAd();
}

// Shows an interstitial if the cool-down is over, no countdown is running and one is ready. During
// the cool-down, or with none ready, the callback runs at once, so the caller's flow goes on
// without an ad.
void ManagerAds::ShowInterstitial(std::function<void()> callback) {
  if (checkShowFull) {
    if (callback) callback();
    return;
  }
  dw::Log("ShowInterstitial: interstitialIsCountingDown = {}", interstitialIsCountingDown);
  if (interstitialIsCountingDown) {
    OnInterstitialClosed = callback;
    if (callback) callback();
    return;
  }
  dw::Services* services = dw::Services::Current();
  if (services && services->ads().IsInterstitialReady()) {
    StopPlayerForAd();
    // Must be set before the routine starts, because IeCoolDown leaves at once when it finds the
    // flag off.
    checkShowFull = true;
    // The cool-down counts from the show and not from the close, so time spent in the ad can be
    // part of it.
    StartRoutine(IeCoolDown());
    // Stored before the ad is asked for, so that a close event finds it in place.
    OnInterstitialClosed = std::move(callback);
    if (!checkNotShowAds) services->ads().ShowInterstitial();
    services->analytics().LogEvent("INTER_AD_SHOW");
    return;
  }
  if (callback) callback();
}

// The interval is read once, when the wait begins; a value fetched later applies from the next
// interstitial.
dw::Routine ManagerAds::IeCoolDown() {
  if (!checkShowFull) co_return;
  co_await dw::Wait(timeShowAds);
  checkShowFull = false;
}

// Empties the slot before the call, as CompleteRewardedVideo does, so a callback that shows
// another interstitial keeps its new one.
void ManagerAds::CompleteInterstitial() {
  if (!OnInterstitialClosed) return;
  std::function<void()> callback = std::exchange(OnInterstitialClosed, nullptr);
  callback();
}

void ManagerAds::InterstitialAdClosedEvent(const dw::AdInfo& info) {
  Line("InterstitialAdClosedEvent", info);
  // Set to 1 whatever it was before the ad, and before the callback, so a callback that pauses the
  // game has the last word.
  dw::Time::timeScale = 1.0f;
  LoadInterstitial();
  CompleteInterstitial();
}

// Asks again, so that one failed load does not leave the game without interstitials until the next
// close.
void ManagerAds::InterstitialAdLoadFailedEvent(const dw::AdError& error) {
  Line("InterstitialAdLoadFailedEvent", error);
  LoadInterstitial();
}

// The reload is for the common interstitial, not for the instance named in the event; the id only
// goes to the log.
void ManagerAds::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                         const dw::AdError& error) {
  Line("InterstitialAdLoadFailedDemandOnlyEvent", instanceId, error);
  LoadInterstitial();
}

// The single way to ask for an interstitial, used at start, after a close and after a failed load;
// without services it does nothing.
void ManagerAds::LoadInterstitial() {
  if (dw::Services* services = dw::Services::Current()) services->ads().LoadInterstitial();
}

void ManagerAds::LoadRewardedAd() {
  if (dw::Services* services = dw::Services::Current()) services->ads().LoadRewardedVideo();
}

// With ads off no banner is even loaded. There is no separate show step here: loading is all that
// is asked for.
void ManagerAds::ShowBanner() {
  if (checkNotShowAds) return;
  if (dw::Services* services = dw::Services::Current())
    services->ads().LoadBanner(dw::kBannerStandard, bannerPosition);
}

// Destroys the banner, so showing it again takes a new load. It ignores checkNotShowAds, so a
// banner can still be removed after ads are switched off.
void ManagerAds::HideBanner() {
  if (dw::Services* services = dw::Services::Current()) services->ads().DestroyBanner();
}

// Destroys the failed banner before asking for another, so two never stand side by side. With ads
// off, only the removal happens.
void ManagerAds::BannerOnAdLoadFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("BannerOnAdLoadFailedEvent", error, info);
  HideBanner();
  ShowBanner();
}

// The argument is ignored; the countdown takes its length from timeShowAds.
void ManagerAds::CheckShowAds(float) { StartRoutine(IeCheckShowAds()); }

// Counts down in steps of one second for as long as the game is in play. With timeShowAds at 60,
// the first 56 steps pass unseen, the HUD shows 3, 2, 1 and 0, the interstitial is asked for at 0,
// and the next pass starts again from 60.
dw::Routine ManagerAds::IeCheckShowAds() {
  // The interval must be a positive whole number: steps of 1 have to hit 0 exactly, and 2.5 would
  // go from 0.5 to -0.5 and pass it.
  timeShowAdsInGame = timeShowAds;
  for (;;) {
    GameController* controller = GameController::ins;
    // Tested before each second, so leaving play ends the routine on its next pass, before a new
    // count starts.
    if (!controller || !controller->inGame) co_return;
    // The refill waits for the next pass, so the count stays at 0 while the interstitial is asked
    // for.
    if (timeShowAdsInGame == 0.0f) timeShowAdsInGame = timeShowAds;
    co_await dw::Wait(1.0);
    timeShowAdsInGame -= 1.0f;
    // Looked up again after each wait and not kept across it, because the HUD may have changed or
    // gone in that second.
    GamePlayUI* hud = nullptr;
    if (UIManager* ui = UIManager::ins) hud = ui->gamePlay;
    if (timeShowAdsInGame <= 3.0f && hud) hud->ShowAdsInGame(true, timeShowAdsInGame);
    if (timeShowAdsInGame == 0.0f) {
      // The notice is taken down before the ad is asked for, so it does not stay up behind it.
      if (hud) hud->ShowAdsInGame(false, timeShowAdsInGame);
      // ShowInterstitial makes its own checks; when it shows nothing, as during a cool-down, the
      // count still begins again.
      ShowInterstitial();
    }
  }
}

// Sends the revenue of one impression to both attribution and analytics. An impression without a
// revenue figure is only logged, so no empty amounts reach the reports.
void ManagerAds::ImpressionDataReadyEvent(const dw::ImpressionData& data) {
  Line("ImpressionDataReadyEvent", data);
  if (!data.revenue) return;
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  dw::AdRevenueRecord record;
  record.source = "ironsource_sdk";
  record.revenue = *data.revenue;
  // Amounts are sent as US dollars in both reports, without any conversion.
  record.currency = "USD";
  record.adRevenueNetwork = data.adNetwork;
  record.adRevenueUnit = data.adUnit;
  record.adRevenuePlacement = data.placement;
  services->attribution().TrackAdRevenue(record);
  // The event and parameter names are plain text for the receiving side, so rewording one would
  // split the reported data. The instance name is what goes out as ad_format.
  services->analytics().LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                                   {"ad_source", data.adNetwork},
                                                   {"ad_unit_name", data.adUnit},
                                                   {"ad_format", data.instanceName},
                                                   {"currency", "USD"},
                                                   {"value", *data.revenue}});
  dw::Log("ImpressionDataReadyEvent: revenue {} from {}", *data.revenue, data.adNetwork);
  dw::Log("ImpressionDataReadyEvent: unit {} placement {}", data.adUnit, data.placement);
}

// From here to the end the handlers only log; those that change state or load ads stand above. The
// names also serve as log text, so renaming a handler and its string changes what a log search
// must look for.
void ManagerAds::SdkInitializationCompletedEvent() { Line("SdkInitializationCompletedEvent"); }
void ManagerAds::ReardedVideoOnAdAvailable(const dw::AdInfo& info) {
  Line("ReardedVideoOnAdAvailable", info);
}
void ManagerAds::ReardedVideoOnAdUnavailable() { Line("ReardedVideoOnAdUnavailable"); }
void ManagerAds::ReardedVideoOnAdOpenedEvent(const dw::AdInfo& info) {
  Line("ReardedVideoOnAdOpenedEvent", info);
}
// Reloading and the wait for a late reward belong to RewardedVideoAdClosedEvent, which listens to
// the same event.
void ManagerAds::ReardedVideoOnAdClosedEvent(const dw::AdInfo& info) {
  Line("ReardedVideoOnAdClosedEvent", info);
}
void ManagerAds::ReardedVideoOnAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("ReardedVideoOnAdShowFailedEvent", error, info);
}
// Grants nothing: the caller is answered by RewardedVideoAdRewardedEvent, so one video pays once.
void ManagerAds::ReardedVideoOnAdRewardedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info) {
  Line("ReardedVideoOnAdRewardedEvent", placement, info);
}
void ManagerAds::ReardedVideoOnAdClickedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info) {
  Line("ReardedVideoOnAdClickedEvent", placement, info);
}
// The value is not stored; ShowRewarded asks the service afresh each time.
void ManagerAds::RewardedVideoAvailabilityChangedEvent(bool available) {
  Line("RewardedVideoAvailabilityChangedEvent", available);
}
void ManagerAds::RewardedVideoAdOpenedEvent(const dw::AdInfo& info) {
  Line("RewardedVideoAdOpenedEvent", info);
}
void ManagerAds::RewardedVideoAdStartedEvent() { Line("RewardedVideoAdStartedEvent"); }
void ManagerAds::RewardedVideoAdEndedEvent() { Line("RewardedVideoAdEndedEvent"); }
void ManagerAds::RewardedVideoAdClickedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info) {
  Line("RewardedVideoAdClickedEvent", placement, info);
}
void ManagerAds::RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId) {
  Line("RewardedVideoAdLoadedDemandOnlyEvent", instanceId);
}
void ManagerAds::RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                          const dw::AdError& error) {
  Line("RewardedVideoAdLoadFailedDemandOnlyEvent", instanceId, error);
}
void ManagerAds::RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId) {
  Line("RewardedVideoAdOpenedDemandOnlyEvent", instanceId);
}
// Does not answer the callback of ShowRewarded, which is tied to the common video and not to a
// single instance.
void ManagerAds::RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId) {
  Line("RewardedVideoAdRewardedDemandOnlyEvent", instanceId);
}
void ManagerAds::RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId) {
  Line("RewardedVideoAdClosedDemandOnlyEvent", instanceId);
}
void ManagerAds::RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                          const dw::AdError& error) {
  Line("RewardedVideoAdShowFailedDemandOnlyEvent", instanceId, error);
}
void ManagerAds::RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId) {
  Line("RewardedVideoAdClickedDemandOnlyEvent", instanceId);
}
void ManagerAds::InterstitialOnAdReadyEvent(const dw::AdInfo& info) {
  Line("InterstitialOnAdReadyEvent", info);
}
// The new load is asked for in InterstitialAdLoadFailedEvent; asking here too would make two loads
// per failure.
void ManagerAds::InterstitialOnAdLoadFailed(const dw::AdError& error) {
  Line("InterstitialOnAdLoadFailed", error);
}
void ManagerAds::InterstitialOnAdOpenedEvent(const dw::AdInfo& info) {
  Line("InterstitialOnAdOpenedEvent", info);
}
void ManagerAds::InterstitialOnAdClickedEvent(const dw::AdInfo& info) {
  Line("InterstitialOnAdClickedEvent", info);
}
void ManagerAds::InterstitialOnAdShowSucceededEvent(const dw::AdInfo& info) {
  Line("InterstitialOnAdShowSucceededEvent", info);
}
void ManagerAds::InterstitialOnAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("InterstitialOnAdShowFailedEvent", error, info);
}
// Time scale, reload and callback are handled in InterstitialAdClosedEvent.
void ManagerAds::InterstitialOnAdClosedEvent(const dw::AdInfo& info) {
  Line("InterstitialOnAdClosedEvent", info);
}
void ManagerAds::InterstitialAdReadyEvent(const dw::AdInfo& info) { Line("InterstitialAdReadyEvent", info); }
void ManagerAds::InterstitialAdShowSucceededEvent(const dw::AdInfo& info) {
  Line("InterstitialAdShowSucceededEvent", info);
}
void ManagerAds::InterstitialAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("InterstitialAdShowFailedEvent", error, info);
}
void ManagerAds::InterstitialAdClickedEvent(const dw::AdInfo& info) {
  Line("InterstitialAdClickedEvent", info);
}
void ManagerAds::InterstitialAdOpenedEvent(const dw::AdInfo& info) {
  Line("InterstitialAdOpenedEvent", info);
}
void ManagerAds::InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {
  Line("InterstitialAdReadyDemandOnlyEvent", instanceId);
}
void ManagerAds::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                         const dw::AdError& error) {
  Line("InterstitialAdShowFailedDemandOnlyEvent", instanceId, error);
}
void ManagerAds::InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {
  Line("InterstitialAdClickedDemandOnlyEvent", instanceId);
}
void ManagerAds::InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {
  Line("InterstitialAdOpenedDemandOnlyEvent", instanceId);
}
// Leaves OnInterstitialClosed alone; only the common close event completes it.
void ManagerAds::InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {
  Line("InterstitialAdClosedDemandOnlyEvent", instanceId);
}
void ManagerAds::BannerOnAdLoadedEvent(const dw::AdInfo& info) { Line("BannerOnAdLoadedEvent", info); }
void ManagerAds::BannerOnAdClickedEvent(const dw::AdInfo& info) { Line("BannerOnAdClickedEvent", info); }
void ManagerAds::BannerOnAdScreenPresentedEvent(const dw::AdInfo& info) {
  Line("BannerOnAdScreenPresentedEvent", info);
}
void ManagerAds::BannerOnAdScreenDismissedEvent(const dw::AdInfo& info) {
  Line("BannerOnAdScreenDismissedEvent", info);
}
void ManagerAds::BannerOnAdLeftApplicationEvent(const dw::AdInfo& info) {
  Line("BannerOnAdLeftApplicationEvent", info);
}
void ManagerAds::BannerAdLoadedEvent(const dw::AdInfo& info) { Line("BannerAdLoadedEvent", info); }
// The banner is replaced in BannerOnAdLoadFailedEvent; doing it here as well would destroy and
// load twice for one failure.
void ManagerAds::BannerAdLoadFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  Line("BannerAdLoadFailedEvent", error, info);
}
void ManagerAds::BannerAdClickedEvent(const dw::AdInfo& info) { Line("BannerAdClickedEvent", info); }
void ManagerAds::BannerAdScreenPresentedEvent(const dw::AdInfo& info) {
  Line("BannerAdScreenPresentedEvent", info);
}
void ManagerAds::BannerAdScreenDismissedEvent(const dw::AdInfo& info) {
  Line("BannerAdScreenDismissedEvent", info);
}
void ManagerAds::BannerAdLeftApplicationEvent(const dw::AdInfo& info) {
  Line("BannerAdLeftApplicationEvent", info);
}
void ManagerAds::OfferwallOpenedEvent() { Line("OfferwallOpenedEvent"); }
void ManagerAds::OfferwallClosedEvent() { Line("OfferwallClosedEvent"); }
void ManagerAds::OfferwallShowFailedEvent(const dw::AdError& error) {
  Line("OfferwallShowFailedEvent", error);
}
// Formatted directly and not through Line, where both counts would turn into bools and print as
// available=.
void ManagerAds::OfferwallAdCreditedEvent(int credits, int totalCredits) {
  dw::Log("OfferwallAdCreditedEvent credits={} totalCredits={}", credits, totalCredits);
}
void ManagerAds::GetOfferwallCreditsFailedEvent(const dw::AdError& error) {
  Line("GetOfferwallCreditsFailedEvent", error);
}
void ManagerAds::OfferwallAvailableEvent(bool available) { Line("OfferwallAvailableEvent", available); }
// Sends no revenue; that is left to ImpressionDataReadyEvent, so the two events do not report it
// twice.
void ManagerAds::ImpressionSuccessEvent(const dw::ImpressionData& data) {
  Line("ImpressionSuccessEvent", data);
}

}  // namespace game
