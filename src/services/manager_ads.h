#pragma once
// ManagerAds: the one ad manager of the application (rewarded videos, interstitials, banner).
// Today it holds its settings and the pending reward callback: ShowRewarded keeps the callback
// and CompleteRewardedVideo hands it the answer; putting an ad on screen is not built yet.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/services/ad_mediation_service.h"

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

  /// Asks for a rewarded video: keeps `callback` as OnCompleteRewardMethod (dropping a pending
  /// one uncalled). Showing the video is not built yet (logs one line), so the callback waits
  /// for CompleteRewardedVideo.
  void ShowRewarded(std::function<void(bool)> callback);
  /// Hands `canAction` (true: reward earned) to the pending reward callback and clears it;
  /// nothing when none is pending.
  void CompleteRewardedVideo(bool canAction);
  /// Asks for an interstitial, then runs `callback` (may be empty) once it is closed. No
  /// interstitial is ever ready yet, so the callback runs at once.
  void ShowInterstitial(std::function<void()> callback = nullptr);
  /// The banner; not built yet (logs one line).
  void ShowBanner();
  /// The in-game interstitial countdown; not built yet (logs one line).
  void CheckShowAds(float timeInter);
};

}  // namespace game
