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
