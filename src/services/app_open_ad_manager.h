#pragma once
// AppOpenAdManager: keeps one app-open ad loaded and shows it when the game starts (or on the L
// key). After an ad closes or fails to present, the next one is loaded. The ad unit comes from
// the build's keys; appOpenAdUnitID stays empty so no key is ever printed with the scene.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/services/app_open_ad_service.h"

namespace game {

class AppOpenAdManager : public dw::Component {
  DW_COMPONENT(AppOpenAdManager, dw::Component)
 public:
  /// The app-open ad manager created last.
  static inline dw::Ref<AppOpenAdManager> ins;

  /// Ad unit to load when set; empty uses the build's key.
  std::string appOpenAdUnitID;
  /// True from the moment the ad is on screen until it is closed.
  bool isShowingAd = false;
  /// Nothing reads it.
  bool showAppOpen = false;

  template <class V>
  void Fields(V& v) {
    v("appOpenAdUnitID", appOpenAdUnitID);
    v("isShowingAd", isShowingAd);
    v("showAppOpen", showAppOpen);
  }

  void Awake() override;
  /// Starts the service, loads the first ad and listens to application-state changes.
  void Start() override;
  /// The L key shows the ad.
  void Update() override;
  void OnDestroy() override;

  /// Shows the loaded ad; nothing when none is loaded or one is on screen.
  void ShowAppOpenAds();
  /// Asks the service for an app-open ad (portrait, empty request).
  void LoadAd();
  /// An ad is loaded.
  bool IsAdAvailable() const { return appOpenAd != nullptr; }
  /// An ad is loaded and none is on screen.
  bool IsAdvailable() const { return appOpenAd != nullptr && !isShowingAd; }

  /// The ad ready to be shown, or none.
  std::shared_ptr<dw::AppOpenAd> appOpenAd;

 private:
  void HandlePresented();
  void HandleClosed();
  void HandleFailedToPresent(const std::string& error);
  void HandleImpressionRecorded();
  void HandlePaid(const dw::AdValue& value);

  std::shared_ptr<dw::AppOpenAd> asked_;
  int stateToken_ = 0;
};

}  // namespace game
