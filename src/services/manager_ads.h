#pragma once
// ManagerAds: the one ad manager of the application (rewarded videos, interstitials, banner).
// It starts the ad mediation service with the key of the build, logs every event the service
// raises, answers reward callbacks once, runs the in-game interstitial countdown and forwards
// impression revenue to the attribution and analytics services. It survives scene changes.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/secret.h"

namespace game {

class ManagerAds : public dw::Component {
  DW_COMPONENT(ManagerAds, dw::Component)
 public:
  /// The ad manager created last.
  static inline dw::Ref<ManagerAds> ins;

  /// The ad service's app key in normal mode (the keys file gives it; empty here).
  std::string appKeyAndroid;
  /// App key of the second mobile platform; nothing reads it.
  std::string appKeyIOS;
  /// Nothing reads it.
  std::string appKeyUnexpected = "unexpected_platform";
  /// Use the test app key instead of appKeyAndroid.
  bool enableTestMode = false;
  /// Nothing reads it.
  bool autoStartBanner = true;
  /// Where the banner is placed.
  dw::BannerPosition bannerPosition = dw::BannerPosition::Bottom;
  /// The app key in use, chosen when the ad manager starts.
  std::string appKey;
  /// Consulted by ShowInterstitial; nothing in the game sets it.
  bool interstitialIsCountingDown = false;
  /// Name of a remote setting; nothing reads it.
  std::string show_interstitial_ads_interval = "show_interstitial_ads_interval";
  /// The current rewarded video has paid its reward.
  bool receivedRewardComplete = false;
  /// Pending callback of the interstitial on screen, or empty.
  std::function<void()> OnInterstitialClosed;
  /// Pending callback of the current rewarded video (true: reward earned), or empty.
  std::function<void(bool)> OnCompleteRewardMethod;
  /// Interstitial cool-down: an interstitial was shown less than timeShowAds seconds ago.
  bool checkShowFull = false;
  /// Seconds left on the in-game interstitial countdown.
  float timeShowAdsInGame = 0.0f;
  /// Nothing reads it.
  float timePlayGame = 0.0f;
  /// Interstitial interval and cool-down in seconds (the remote setting "Time_Show_Ads").
  float timeShowAds = 60.0f;
  /// Ads switched off: no ad is put on screen and reward buttons grant at once.
  bool checkNotShowAds = false;

  template <class V>
  void Fields(V& v) {
    v("appKeyAndroid", appKeyAndroid);
    v("appKeyIOS", appKeyIOS);
    v("appKeyUnexpected", appKeyUnexpected);
    v("enableTestMode", enableTestMode);
    v("autoStartBanner", autoStartBanner);
    v("bannerPosition", bannerPosition);
    v("appKey", appKey);
    v("interstitialIsCountingDown", interstitialIsCountingDown);
    v("show_interstitial_ads_interval", show_interstitial_ads_interval);
    v("receivedRewardComplete", receivedRewardComplete);
    v("checkShowFull", checkShowFull);
    v("timeShowAdsInGame", timeShowAdsInGame);
    v("timePlayGame", timePlayGame);
    v("timeShowAds", timeShowAds);
    v("checkNotShowAds", checkNotShowAds);
  }

  void Awake() override;
  /// Survives scene changes, starts the service with the build's key, registers every handler
  /// and preloads an interstitial and a rewarded video.
  void Start() override;
  /// Passes the paused flag to the service.
  void OnApplicationPause(bool paused) override;

  /// Asks for a rewarded video; `callback` (may be empty) later receives true when the reward
  /// was earned, false otherwise, exactly once. A close without a reward waits up to
  /// kLateRewardWait seconds of real time for a late reward before answering false.
  void ShowRewarded(std::function<void(bool)> callback);
  /// Hands `canAction` (true: reward earned) to the pending reward callback and clears it;
  /// nothing when none is pending.
  void CompleteRewardedVideo(bool canAction);
  /// Shows an interstitial when allowed and ready; `callback` (may be empty) runs when it closes,
  /// or at once when none is shown.
  void ShowInterstitial(std::function<void()> callback = nullptr);
  /// Unless ads are off, loads the standard banner at bannerPosition; the service shows it.
  void ShowBanner();
  /// Destroys the banner.
  void HideBanner();
  /// Starts a new in-game interstitial countdown of timeShowAds seconds; `timeInter` is unused.
  void CheckShowAds(float timeInter);
  /// Asks the service for the next interstitial.
  void LoadInterstitial();
  /// Asks the service for the next rewarded video.
  void LoadRewardedAd();
  /// Runs and clears OnInterstitialClosed, if set.
  void CompleteInterstitial();

  /// The reward was earned: answers true.
  void RewardedVideoAdRewardedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info);
  /// The video closed: reloads, then answers false unless a reward came (or comes late).
  void RewardedVideoAdClosedEvent(const dw::AdInfo& info);
  /// Showing failed: reloads; the callback stays unanswered.
  void RewardedVideoAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// The interstitial closed: time scale 1, load the next one, run the callback.
  void InterstitialAdClosedEvent(const dw::AdInfo& info);
  /// An interstitial failed to load: loads again at once.
  void InterstitialAdLoadFailedEvent(const dw::AdError& error);
  /// An instance's interstitial failed to load: loads again at once.
  void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const dw::AdError& error);
  /// The banner failed to load: destroys it and asks again.
  void BannerOnAdLoadFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// An impression's revenue: to the attribution service and the "ad_impression" event.
  void ImpressionDataReadyEvent(const dw::ImpressionData& data);

  // The handlers below only write one log line naming the event, with the event's data.

  /// The service finished starting.
  void SdkInitializationCompletedEvent();
  /// A rewarded video became available.
  void ReardedVideoOnAdAvailable(const dw::AdInfo& info);
  /// No rewarded video is available any more.
  void ReardedVideoOnAdUnavailable();
  /// A rewarded video opened.
  void ReardedVideoOnAdOpenedEvent(const dw::AdInfo& info);
  /// A rewarded video closed.
  void ReardedVideoOnAdClosedEvent(const dw::AdInfo& info);
  /// A rewarded video could not be shown.
  void ReardedVideoOnAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// A rewarded video paid its reward.
  void ReardedVideoOnAdRewardedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info);
  /// A rewarded video was clicked.
  void ReardedVideoOnAdClickedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info);
  /// Rewarded videos became available (true) or not.
  void RewardedVideoAvailabilityChangedEvent(bool available);
  /// A rewarded video opened.
  void RewardedVideoAdOpenedEvent(const dw::AdInfo& info);
  /// A rewarded video started playing.
  void RewardedVideoAdStartedEvent();
  /// A rewarded video played to its end.
  void RewardedVideoAdEndedEvent();
  /// A rewarded video was clicked.
  void RewardedVideoAdClickedEvent(const dw::AdPlacement& placement, const dw::AdInfo& info);
  /// An instance's rewarded video loaded.
  void RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's rewarded video failed to load.
  void RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const dw::AdError& error);
  /// An instance's rewarded video opened.
  void RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's rewarded video paid its reward.
  void RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's rewarded video closed.
  void RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's rewarded video could not be shown.
  void RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const dw::AdError& error);
  /// An instance's rewarded video was clicked.
  void RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId);
  /// An interstitial is ready.
  void InterstitialOnAdReadyEvent(const dw::AdInfo& info);
  /// An interstitial failed to load.
  void InterstitialOnAdLoadFailed(const dw::AdError& error);
  /// An interstitial opened.
  void InterstitialOnAdOpenedEvent(const dw::AdInfo& info);
  /// An interstitial was clicked.
  void InterstitialOnAdClickedEvent(const dw::AdInfo& info);
  /// An interstitial is on screen.
  void InterstitialOnAdShowSucceededEvent(const dw::AdInfo& info);
  /// An interstitial could not be shown.
  void InterstitialOnAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// An interstitial closed.
  void InterstitialOnAdClosedEvent(const dw::AdInfo& info);
  /// An interstitial is ready.
  void InterstitialAdReadyEvent(const dw::AdInfo& info);
  /// An interstitial is on screen.
  void InterstitialAdShowSucceededEvent(const dw::AdInfo& info);
  /// An interstitial could not be shown; its callback stays pending.
  void InterstitialAdShowFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// An interstitial was clicked.
  void InterstitialAdClickedEvent(const dw::AdInfo& info);
  /// An interstitial opened.
  void InterstitialAdOpenedEvent(const dw::AdInfo& info);
  /// An instance's interstitial is ready.
  void InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId);
  /// An instance's interstitial could not be shown.
  void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const dw::AdError& error);
  /// An instance's interstitial was clicked.
  void InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's interstitial opened.
  void InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId);
  /// An instance's interstitial closed.
  void InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId);
  /// The banner loaded and shows.
  void BannerOnAdLoadedEvent(const dw::AdInfo& info);
  /// The banner was clicked.
  void BannerOnAdClickedEvent(const dw::AdInfo& info);
  /// The banner opened a screen over the game.
  void BannerOnAdScreenPresentedEvent(const dw::AdInfo& info);
  /// The banner's screen closed.
  void BannerOnAdScreenDismissedEvent(const dw::AdInfo& info);
  /// The banner sent the player out of the game.
  void BannerOnAdLeftApplicationEvent(const dw::AdInfo& info);
  /// The banner loaded and shows.
  void BannerAdLoadedEvent(const dw::AdInfo& info);
  /// The banner failed to load.
  void BannerAdLoadFailedEvent(const dw::AdError& error, const dw::AdInfo& info);
  /// The banner was clicked.
  void BannerAdClickedEvent(const dw::AdInfo& info);
  /// The banner opened a screen over the game.
  void BannerAdScreenPresentedEvent(const dw::AdInfo& info);
  /// The banner's screen closed.
  void BannerAdScreenDismissedEvent(const dw::AdInfo& info);
  /// The banner sent the player out of the game.
  void BannerAdLeftApplicationEvent(const dw::AdInfo& info);
  /// The offerwall opened.
  void OfferwallOpenedEvent();
  /// The offerwall closed.
  void OfferwallClosedEvent();
  /// The offerwall could not be shown.
  void OfferwallShowFailedEvent(const dw::AdError& error);
  /// The offerwall credited the player: this award and the total.
  void OfferwallAdCreditedEvent(int credits, int totalCredits);
  /// The offerwall's credits could not be read.
  void GetOfferwallCreditsFailedEvent(const dw::AdError& error);
  /// The offerwall became available (true) or not.
  void OfferwallAvailableEvent(bool available);
  /// An ad was put on screen (its revenue follows with ImpressionDataReadyEvent).
  void ImpressionSuccessEvent(const dw::ImpressionData& data);

  /// Real seconds a close without a reward waits for a late reward.
  static constexpr double kLateRewardWait = 1.0;

 private:
  void RegisterHandlers(dw::AdMediationEvents& events);
  void StopPlayerForAd();
  dw::Routine IeCoolDown();
  dw::Routine IeCheckShowAds();
  dw::Routine IeLateReward();

  dw::Secret key_;
  dw::Routine lateReward_;
  bool handlersRegistered_ = false;
};

}  // namespace game
