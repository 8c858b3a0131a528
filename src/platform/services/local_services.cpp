/*
 * Builds the desktop set of outside services around one LocalHub, which is passed to each of them,
 * and hands them out through their interfaces. The InstallLocalServices that takes options loads
 * settings and keys, then calls the other overload, which registers the types and adds the system
 * to the engine. Afterwards the engine's advance step drives the hub, while connection state and
 * the ad view are also changed there. Pending hub work must be dropped before the services it
 * calls into.
 */
#include "platform/services/local_services.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/internal/local_hub.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_app_open_ads.h"
#include "platform/services/local_attribution.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/local_social_sdk.h"
#include "platform/services/register_services_types.h"

namespace dw {

// Asks the hub on each call and keeps no copy of the state. Online always reads as LocalNetwork,
// never CellularData.
class LocalServices::LocalReachability final : public Reachability {
 public:
  explicit LocalReachability(const LocalHub& hub) : hub_(hub) {}
  InternetReachability internetReachability() const override {
    return hub_.online() ? InternetReachability::LocalNetwork : InternetReachability::Offline;
  }

 private:
  const LocalHub& hub_;
};

LocalServices::LocalServices(Engine& engine, LocalServiceSettings settings, ServiceKeys keys,
                             const std::filesystem::path& contentFolder,
                             const std::filesystem::path& dataFolder)
    : settings_(std::move(settings)), keys_(std::move(keys)) {
  // The hub comes first because every constructor below takes it by reference; being declared
  // before them, it is also destroyed after them. The settings parameter has been moved from by
  // now, so only settings_ may be read here.
  hub_ = std::make_unique<LocalHub>(engine, settings_);
  reachability_ = std::make_unique<LocalReachability>(*hub_);
  ads_ = std::make_unique<LocalAdNetwork>(*hub_, settings_.ads);
  appOpen_ = std::make_unique<LocalAppOpenAds>(*hub_, settings_.appOpenAds);
  analytics_ = std::make_unique<LocalAnalytics>(*hub_, settings_.analytics, dataFolder);
  remoteConfig_ = std::make_unique<LocalRemoteConfig>(
      *hub_, settings_.remoteConfig, contentFolder / "remote_config.json", dataFolder / "remote_config.json");
  attribution_ = std::make_unique<LocalAttribution>(*hub_, settings_.attribution, dataFolder);
  social_ = std::make_unique<LocalSocialSdk>(*hub_, settings_.social);
  if (settings_.offline) DW_TRACE("services", "offline");
}

// After a Shutdown both calls run a second time here, so each must tolerate being repeated.
LocalServices::~LocalServices() {
  // Timed work points into the services: it goes first.
  if (hub_) hub_->Clear();
  if (analytics_) analytics_->Shutdown();
}

AdMediationService& LocalServices::ads() { return *ads_; }
AppOpenAdService& LocalServices::appOpenAds() { return *appOpen_; }
AnalyticsService& LocalServices::analytics() { return *analytics_; }
RemoteConfigService& LocalServices::remoteConfig() { return *remoteConfig_; }
AttributionService& LocalServices::attribution() { return *attribution_; }
SocialSdk& LocalServices::social() { return *social_; }
const Reachability& LocalServices::reachability() const { return *reachability_; }

void LocalServices::SetOffline(bool offline) {
  // Compared before the hub changes, so only a real switch is traced: online with offline = true
  // gives true != false and traces, while a repeat gives true != true and stays silent.
  if (offline != !hub_->online()) DW_TRACE("services", "{}", offline ? "offline" : "online");
  hub_->SetOffline(offline);
}

void LocalServices::SetAdView(AdView* view) { hub_->SetAdView(view); }
AdCard* LocalServices::cardOnScreen() const { return hub_->cardOnScreen(); }

// Neither step length reaches the hub, so scaling the game's time does not alter its timers
// through this call.
void LocalServices::Advance(float, float) { hub_->Advance(); }

void LocalServices::ApplicationPause(bool paused) { appOpen_->ApplicationPause(paused); }

void LocalServices::Shutdown() {
  hub_->Clear();
  analytics_->Shutdown();
}

LocalServices& InstallLocalServices(Engine& engine, LocalServiceSettings settings, ServiceKeys keys,
                                    const std::filesystem::path& contentFolder,
                                    const std::filesystem::path& dataFolder) {
  RegisterServicesTypes();
  return engine.AddSystem<LocalServices>(SystemOrder::kServices, engine, std::move(settings), std::move(keys),
                                         contentFolder, dataFolder);
}

// Everything that can return an error runs before the system is added, so a failed install leaves
// the engine without these services.
Result<LocalServices*> InstallLocalServices(Engine& engine, const LocalServicesOptions& options) {
  if (options.dataFolder.empty()) return Error{"services: no data folder given to keep their files in"};
  auto settings = LoadServiceSettings(options.contentFolder / "services.json");
  if (!settings) return Error{settings.error()};
  if (!options.ads.empty())
    if (auto applied = ApplyAdsOption(*settings, options.ads); !applied) return Error{applied.error()};
  // The option can only switch offline on; false keeps an offline setting from services.json.
  if (options.offline) settings->offline = true;

  std::filesystem::path keysFile = options.keysFile.empty() ? DefaultServiceKeysFile() : options.keysFile;
  ServiceKeys keys;
  std::error_code ec;
  // With the error code, a failed check returns false instead of throwing and counts as a missing
  // file. A file that exists but does not load stops the install.
  if (!std::filesystem::exists(keysFile, ec)) {
    Log("services: no keys file at {}; services that need a key will not start", keysFile.string());
  } else {
    auto loaded = LoadServiceKeys(keysFile);
    if (!loaded) return Error{loaded.error()};
    keys = std::move(*loaded);
  }
  LocalServices& services = InstallLocalServices(engine, std::move(*settings), std::move(keys),
                                                 options.contentFolder, options.dataFolder);
  services.noAds = options.noAds;
  return &services;
}

}  // namespace dw
