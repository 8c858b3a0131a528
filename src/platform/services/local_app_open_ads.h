#pragma once
// LocalAppOpenAds: the desktop build's app-open ad service. A load answers after the load
// latency with an ad (or an error message when there is no fill, the request fails or the device
// is offline); showing the ad puts up the same full-screen AdCard as the ad network. An ad can be
// shown once and expires four hours (real time) after it loaded. The engine's pause and resume
// become application-state notifications.
//
// Trace category "ads", lines starting "app-open". The ad unit is a key of the build and is
// never written anywhere.

#include <memory>

#include "platform/services/app_open_ad_service.h"
#include "platform/services/service_settings.h"

namespace dw {

class LocalHub;

class LocalAppOpenAds final : public AppOpenAdService {
 public:
  /// How long a loaded ad may wait to be shown.
  static constexpr double kExpirySeconds = 4.0 * 3600.0;

  LocalAppOpenAds(LocalHub& hub, AppOpenAdSettings settings);
  ~LocalAppOpenAds() override;

  // AppOpenAdService
  void Initialize(std::function<void()> onComplete) override;
  void Load(const std::string& adUnitId, ScreenOrientation orientation, const AppOpenAdRequest& request,
            LoadCallback onLoaded) override;

  /// The engine's pause (true) or resume (false).
  void ApplicationPause(bool paused);
  void SetFill(AdFill fill) { settings_->fill = fill; }
  bool isInitialized() const { return initialized_; }

 private:
  class Ad;
  LocalHub& hub_;
  std::shared_ptr<AppOpenAdSettings> settings_;
  bool initialized_ = false;
};

}  // namespace dw
