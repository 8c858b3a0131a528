#pragma once
// Services: the outside services the game talks to, found from anywhere as Services::Get().
// The desktop build installs the local ones (InstallLocalServices in local_services.h); a phone
// build derives its own Services from this class around the real SDKs and adds it to the engine
// the same way. Game code keeps the interfaces below and never a concrete service.
//
//   dw::Services::Get().ads().ShowRewardedVideo();
//   dw::Services::Get().analytics().LogEvent("WIN_LEVEL_001");
//
// Events and callbacks of every service reach the game on the main thread through the engine's
// main-thread queue; only the analytics dependency check's continuation runs on a worker thread.

#include "platform/core/engine_system.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/analytics_service.h"
#include "platform/services/app_open_ad_service.h"
#include "platform/services/attribution_service.h"
#include "platform/services/reachability.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/service_keys.h"
#include "platform/services/social_sdk.h"

namespace dw {

class Services : public EngineSystem {
 public:
  Services();
  ~Services() override;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  /// The services installed last that are still alive, or null.
  static Services* Current();
  /// As Current(); asserts when none is installed.
  static Services& Get();

  virtual AdMediationService& ads() = 0;
  virtual AppOpenAdService& appOpenAds() = 0;
  virtual AnalyticsService& analytics() = 0;
  virtual RemoteConfigService& remoteConfig() = 0;
  virtual AttributionService& attribution() = 0;
  virtual SocialSdk& social() = 0;
  virtual const Reachability& reachability() const = 0;
  /// The keys of this build; hand them to the services, never format them.
  virtual const ServiceKeys& keys() const = 0;

  /// `--no-ads`: the game switches its ads off at start.
  bool noAds = false;
};

}  // namespace dw
