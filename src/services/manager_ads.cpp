#include "services/manager_ads.h"

#include <string>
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

std::string Describe(const dw::AdInfo& a) {
  return fmt::format(
      " adInfo={{unit={} network={} instance={} id={} auction={} country={} revenue={} precision={}}}",
      a.adUnit, a.adNetwork, a.instanceName, a.instanceId, a.auctionId, a.country,
      a.revenue ? fmt::format("{}", *a.revenue) : std::string("none"), a.precision);
}
std::string Describe(const dw::AdError& e) {
  return fmt::format(" error={} description={}", e.code, e.description);
}
std::string Describe(const dw::AdPlacement& p) {
  return fmt::format(" placement={} reward={} amount={}", p.name, p.rewardName, p.rewardAmount);
}
std::string Describe(const dw::ImpressionData& d) {
  return fmt::format(
      " impression={{auction={} unit={} network={} instance={} id={} placement={} country={} revenue={} "
      "precision={} lifetime={}}}",
      d.auctionId, d.adUnit, d.adNetwork, d.instanceName, d.instanceId, d.placement, d.country,
      d.revenue ? fmt::format("{}", *d.revenue) : std::string("none"), d.precision, d.lifetimeRevenue);
}
std::string Describe(const std::string& instanceId) { return fmt::format(" instanceId={}", instanceId); }
std::string Describe(bool available) { return fmt::format(" available={}", available); }

template <class... Args>
void Logged(dw::ServiceEvent<Args...>& event, const char* name) {
  event.Add([name](const Args&... args) { dw::Log("{}{}", name, (std::string() + ... + Describe(args))); });
}

}  // namespace

void ManagerAds::Awake() { ins = this; }

void ManagerAds::Start() {
  if (dw::Engine* engine = dw::Engine::Current()) engine->DontDestroyOnLoad(gameObject());
  dw::Services* services = dw::Services::Current();
  if (!services) {
    dw::Log("ManagerAds: no ad service installed; ads stay off");
    return;
  }
  if (services->noAds) checkNotShowAds = true;
  const dw::ServiceKeys& keys = services->keys();
  key_ = enableTestMode ? keys.adTestAppKey : keys.adAppKey;
  dw::AdMediationService& ads = services->ads();
  ads.ValidateIntegration();
  ads.Init(key_.reveal());
  RegisterHandlers(ads.events());
  LoadInterstitial();
  LoadRewardedAd();
}

void ManagerAds::OnApplicationPause(bool paused) {
  dw::Log("ManagerAds: application paused = {}", paused);
  if (dw::Services* services = dw::Services::Current()) services->ads().OnApplicationPause(paused);
}

void ManagerAds::RegisterHandlers(dw::AdMediationEvents& e) {
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  dw::Ref<ManagerAds> self = this;
  Logged(e.initializationCompleted, "SdkInitializationCompletedEvent");

  Logged(e.rewardedVideoAvailabilityChanged, "RewardedVideoAvailabilityChangedEvent");
  Logged(e.rewardedVideoAvailable, "ReardedVideoOnAdAvailable");
  Logged(e.rewardedVideoUnavailable, "ReardedVideoOnAdUnavailable");
  Logged(e.rewardedVideoOpened, "ReardedVideoOnAdOpenedEvent");
  Logged(e.rewardedVideoOpened, "RewardedVideoAdOpenedEvent");
  Logged(e.rewardedVideoStarted, "RewardedVideoAdStartedEvent");
  Logged(e.rewardedVideoEnded, "RewardedVideoAdEndedEvent");
  Logged(e.rewardedVideoRewarded, "ReardedVideoOnAdRewardedEvent");
  e.rewardedVideoRewarded.Add([self](const dw::AdPlacement& p, const dw::AdInfo& i) {
    if (ManagerAds* m = self) m->RewardedVideoAdRewardedEvent(p, i);
  });
  Logged(e.rewardedVideoClicked, "ReardedVideoOnAdClickedEvent");
  Logged(e.rewardedVideoClicked, "RewardedVideoAdClickedEvent");
  Logged(e.rewardedVideoShowFailed, "ReardedVideoOnAdShowFailedEvent");
  e.rewardedVideoShowFailed.Add([self](const dw::AdError& err, const dw::AdInfo& i) {
    if (ManagerAds* m = self) m->RewardedVideoAdShowFailedEvent(err, i);
  });
  Logged(e.rewardedVideoClosed, "ReardedVideoOnAdClosedEvent");
  e.rewardedVideoClosed.Add([self](const dw::AdInfo& i) {
    if (ManagerAds* m = self) m->RewardedVideoAdClosedEvent(i);
  });

  Logged(e.interstitialReady, "InterstitialOnAdReadyEvent");
  Logged(e.interstitialReady, "InterstitialAdReadyEvent");
  Logged(e.interstitialLoadFailed, "InterstitialOnAdLoadFailed");
  e.interstitialLoadFailed.Add([self](const dw::AdError& err) {
    if (ManagerAds* m = self) m->InterstitialAdLoadFailedEvent(err);
  });
  Logged(e.interstitialOpened, "InterstitialOnAdOpenedEvent");
  Logged(e.interstitialOpened, "InterstitialAdOpenedEvent");
  Logged(e.interstitialShowSucceeded, "InterstitialOnAdShowSucceededEvent");
  Logged(e.interstitialShowSucceeded, "InterstitialAdShowSucceededEvent");
  Logged(e.interstitialShowFailed, "InterstitialOnAdShowFailedEvent");
  Logged(e.interstitialShowFailed, "InterstitialAdShowFailedEvent");
  Logged(e.interstitialClicked, "InterstitialOnAdClickedEvent");
  Logged(e.interstitialClicked, "InterstitialAdClickedEvent");
  Logged(e.interstitialClosed, "InterstitialOnAdClosedEvent");
  e.interstitialClosed.Add([self](const dw::AdInfo& i) {
    if (ManagerAds* m = self) m->InterstitialAdClosedEvent(i);
  });

  Logged(e.bannerLoaded, "BannerOnAdLoadedEvent");
  Logged(e.bannerLoaded, "BannerAdLoadedEvent");
  e.bannerLoadFailed.Add([self](const dw::AdError& err, const dw::AdInfo& i) {
    if (ManagerAds* m = self) m->BannerOnAdLoadFailedEvent(err, i);
  });
  Logged(e.bannerLoadFailed, "BannerAdLoadFailedEvent");
  Logged(e.bannerClicked, "BannerOnAdClickedEvent");
  Logged(e.bannerClicked, "BannerAdClickedEvent");
  Logged(e.bannerScreenPresented, "BannerOnAdScreenPresentedEvent");
  Logged(e.bannerScreenPresented, "BannerAdScreenPresentedEvent");
  Logged(e.bannerScreenDismissed, "BannerOnAdScreenDismissedEvent");
  Logged(e.bannerScreenDismissed, "BannerAdScreenDismissedEvent");
  Logged(e.bannerLeftApplication, "BannerOnAdLeftApplicationEvent");
  Logged(e.bannerLeftApplication, "BannerAdLeftApplicationEvent");

  Logged(e.rewardedVideoInstanceLoaded, "RewardedVideoAdLoadedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceLoadFailed, "RewardedVideoAdLoadFailedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceOpened, "RewardedVideoAdOpenedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceRewarded, "RewardedVideoAdRewardedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceClosed, "RewardedVideoAdClosedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceShowFailed, "RewardedVideoAdShowFailedDemandOnlyEvent");
  Logged(e.rewardedVideoInstanceClicked, "RewardedVideoAdClickedDemandOnlyEvent");
  Logged(e.interstitialInstanceReady, "InterstitialAdReadyDemandOnlyEvent");
  e.interstitialInstanceLoadFailed.Add([self](const std::string& id, const dw::AdError& err) {
    if (ManagerAds* m = self) m->InterstitialAdLoadFailedDemandOnlyEvent(id, err);
  });
  Logged(e.interstitialInstanceOpened, "InterstitialAdOpenedDemandOnlyEvent");
  Logged(e.interstitialInstanceClosed, "InterstitialAdClosedDemandOnlyEvent");
  Logged(e.interstitialInstanceShowFailed, "InterstitialAdShowFailedDemandOnlyEvent");
  Logged(e.interstitialInstanceClicked, "InterstitialAdClickedDemandOnlyEvent");

  Logged(e.offerwallAvailable, "OfferwallAvailableEvent");
  Logged(e.offerwallOpened, "OfferwallOpenedEvent");
  Logged(e.offerwallShowFailed, "OfferwallShowFailedEvent");
  e.offerwallCredited.Add([](int credits, int totalCredits) {
    dw::Log("OfferwallAdCreditedEvent credits={} totalCredits={}", credits, totalCredits);
  });
  Logged(e.offerwallCreditsFailed, "GetOfferwallCreditsFailedEvent");
  Logged(e.offerwallClosed, "OfferwallClosedEvent");

  Logged(e.impressionSuccess, "ImpressionSuccessEvent");
  e.impressionDataReady.Add([self](const dw::ImpressionData& d) {
    if (ManagerAds* m = self) m->ImpressionDataReadyEvent(d);
  });
}

void ManagerAds::StopPlayerForAd() {
  if (AudioManager* audio = AudioManager::ins) audio->StopOtherJumpAndMove("Step");
  if (UIManager* ui = UIManager::ins)
    if (GamePlayUI* hud = ui->gamePlay)
      if (dw::FloatingJoystick* stick = hud->floatingJoystick) {
        stick->ResetInput();
        stick->ShowBackground(false);
      }
}

void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
  // A callback still waiting for a late reward is answered before the new one replaces it.
  if (lateReward_ && lateReward_.IsRunning()) {
    StopRoutine(lateReward_);
    CompleteRewardedVideo(false);
  }
  OnCompleteRewardMethod = std::move(callback);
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

void ManagerAds::CompleteRewardedVideo(bool canAction) {
  if (!OnCompleteRewardMethod) return;
  // Cleared before the call, so a callback that asks for another video keeps its new one.
  std::function<void(bool)> callback = std::exchange(OnCompleteRewardMethod, nullptr);
  callback(canAction);
}

void ManagerAds::RewardedVideoAdRewardedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info) {
  dw::Log("RewardedVideoAdRewardedEvent{}{}", Describe(placement), Describe(info));
  receivedRewardComplete = true;
  if (lateReward_ && lateReward_.IsRunning()) StopRoutine(lateReward_);
  CompleteRewardedVideo(true);
}

void ManagerAds::RewardedVideoAdClosedEvent(const dw::AdInfo& info) {
  dw::Log("RewardedVideoAdClosedEvent{}", Describe(info));
  LoadRewardedAd();
  if (receivedRewardComplete || !OnCompleteRewardMethod) return;
  lateReward_ = StartRoutine(IeLateReward());
}

dw::Routine ManagerAds::IeLateReward() {
  co_await dw::WaitRealtime(kLateRewardWait);
  if (!receivedRewardComplete) CompleteRewardedVideo(false);
}

void ManagerAds::RewardedVideoAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  dw::Log("RewardedVideoAdShowFailedEvent{}{}", Describe(error), Describe(info));
  LoadRewardedAd();
}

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
    checkShowFull = true;
    StartRoutine(IeCoolDown());
    OnInterstitialClosed = std::move(callback);
    if (!checkNotShowAds) services->ads().ShowInterstitial();
    services->analytics().LogEvent("INTER_AD_SHOW");
    return;
  }
  if (callback) callback();
}

dw::Routine ManagerAds::IeCoolDown() {
  if (!checkShowFull) co_return;
  co_await dw::Wait(timeShowAds);
  checkShowFull = false;
}

void ManagerAds::CompleteInterstitial() {
  if (!OnInterstitialClosed) return;
  std::function<void()> callback = std::exchange(OnInterstitialClosed, nullptr);
  callback();
}

void ManagerAds::InterstitialAdClosedEvent(const dw::AdInfo& info) {
  dw::Log("InterstitialAdClosedEvent{}", Describe(info));
  dw::Time::timeScale = 1.0f;
  LoadInterstitial();
  CompleteInterstitial();
}

void ManagerAds::InterstitialAdLoadFailedEvent(const dw::AdError& error) {
  dw::Log("InterstitialAdLoadFailedEvent{}", Describe(error));
  LoadInterstitial();
}

void ManagerAds::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                         const dw::AdError& error) {
  dw::Log("InterstitialAdLoadFailedDemandOnlyEvent{}{}", Describe(instanceId), Describe(error));
  LoadInterstitial();
}

void ManagerAds::LoadInterstitial() {
  if (dw::Services* services = dw::Services::Current()) services->ads().LoadInterstitial();
}

void ManagerAds::LoadRewardedAd() {
  if (dw::Services* services = dw::Services::Current()) services->ads().LoadRewardedVideo();
}

void ManagerAds::ShowBanner() {
  if (checkNotShowAds) return;
  if (dw::Services* services = dw::Services::Current())
    services->ads().LoadBanner(dw::kBannerStandard, bannerPosition);
}

void ManagerAds::HideBanner() {
  if (dw::Services* services = dw::Services::Current()) services->ads().DestroyBanner();
}

void ManagerAds::BannerOnAdLoadFailedEvent(const dw::AdError& error, const dw::AdInfo& info) {
  dw::Log("BannerOnAdLoadFailedEvent{}{}", Describe(error), Describe(info));
  HideBanner();
  ShowBanner();
}

void ManagerAds::CheckShowAds(float) { StartRoutine(IeCheckShowAds()); }

dw::Routine ManagerAds::IeCheckShowAds() {
  timeShowAdsInGame = timeShowAds;
  for (;;) {
    GameController* controller = GameController::ins;
    if (!controller || !controller->inGame) co_return;
    if (timeShowAdsInGame == 0.0f) timeShowAdsInGame = timeShowAds;
    co_await dw::Wait(1.0);
    timeShowAdsInGame -= 1.0f;
    GamePlayUI* hud = nullptr;
    if (UIManager* ui = UIManager::ins) hud = ui->gamePlay;
    if (timeShowAdsInGame <= 3.0f && hud) hud->ShowAdsInGame(true, timeShowAdsInGame);
    if (timeShowAdsInGame == 0.0f) {
      if (hud) hud->ShowAdsInGame(false, timeShowAdsInGame);
      ShowInterstitial();
    }
  }
}

void ManagerAds::ImpressionDataReadyEvent(const dw::ImpressionData& data) {
  dw::Log("ImpressionDataReadyEvent{}", Describe(data));
  if (!data.revenue) return;
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  dw::AdRevenueRecord record;
  record.source = "ironsource_sdk";
  record.revenue = *data.revenue;
  record.currency = "USD";
  record.adRevenueNetwork = data.adNetwork;
  record.adRevenueUnit = data.adUnit;
  record.adRevenuePlacement = data.placement;
  services->attribution().TrackAdRevenue(record);
  services->analytics().LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                                   {"ad_source", data.adNetwork},
                                                   {"ad_unit_name", data.adUnit},
                                                   {"ad_format", data.instanceName},
                                                   {"currency", "USD"},
                                                   {"value", *data.revenue}});
  dw::Log("ImpressionDataReadyEvent: revenue {} from {}", *data.revenue, data.adNetwork);
  dw::Log("ImpressionDataReadyEvent: unit {} placement {}", data.adUnit, data.placement);
}

}  // namespace game
