#pragma once
// ConfigRemote: before its first frame, fetches the remote configuration and applies
// "Time_Show_Ads" (whole seconds) to ManagerAds::timeShowAds, the interstitial interval and
// cool-down. Offline at start, the interval is 60 and nothing is fetched in this run. Online,
// the fetch starts 2 s later; every outcome is logged. The value is read right after the fetch,
// without waiting for the activation it asks for, so it is the value active at that moment (a key
// without an active value reads 0).
//
// A value of 0 or less keeps the interval as it was: with it the in-game countdown would never
// reach its end and no interstitial would ever come.

#include <chrono>

#include "platform/core/component.h"
#include "platform/services/analytics_service.h"
#include "platform/services/remote_config_service.h"

namespace game {

class ConfigRemote : public dw::Component {
  DW_COMPONENT(ConfigRemote, dw::Component)
 public:
  /// The remote key of the interstitial interval.
  static constexpr const char* kTimeShowAdsKey = "Time_Show_Ads";
  /// Seconds from the start to the fetch.
  static constexpr float kFetchDelay = 2.0f;
  /// The interval when the device is offline at start.
  static constexpr float kOfflineTimeShowAds = 60.0f;

  /// Nothing reads it.
  dw::DependencyStatus dependencyStatus = dw::DependencyStatus::Other;

  template <class V>
  void Fields(V& v) {
    v("dependencyStatus", dependencyStatus);
  }

  /// Offline: logs it and sets the interval to 60; online: fetches kFetchDelay seconds later.
  void Start() override;

  /// Logs "Fetching data..." and fetches with a cache expiry of zero.
  void FetchDataAsync();
  /// Logs how the fetch went (and activates a successful one), then reads the value when the
  /// task completed.
  void FetchComplete(dw::TaskStatus task);
  /// Reads "Time_Show_Ads", logs it and, when above 0, makes it the interstitial interval.
  void ReadValue();
};

}  // namespace game
