#pragma once
// LocalServices: the desktop build's outside services (the local ad network, app-open ads,
// analytics outbox, remote configuration, attribution, social SDK and reachability), sharing
// one timer list driven by the engine's advance step in real time.
//
// The runner installs them once, after the data folder is set up and before the first scene,
// and hands them that folder (services do not reach into storage):
//
//   dw::LocalServicesOptions options;
//   options.contentFolder = contentDir;        // holds services.json and remote_config.json
//   options.dataFolder = dw::PersistentDataPath();
//   options.ads = runOptions.ads;               // the --ads value, "" when not given
//   options.offline = runOptions.offline;       // --offline
//   auto services = dw::InstallLocalServices(engine, options);
//   if (!services) { print services.error(); exit with status 2; }
//
// The windowed runner then hands over the ad view: (*services)->SetAdView(&view).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/result.h"
#include "platform/services/ad_card.h"
#include "platform/services/service_settings.h"
#include "platform/services/services.h"

namespace dw {

class Engine;
class LocalHub;
class LocalAdNetwork;
class LocalAppOpenAds;
class LocalAnalytics;
class LocalRemoteConfig;
class LocalAttribution;
class LocalSocialSdk;

struct LocalServicesOptions {
  /// Folder of services.json and remote_config.json.
  std::filesystem::path contentFolder;
  /// The data folder (analytics.sqlite, the device id, the remote_config.json override). The
  /// runner hands over the one storage set up; the services never look for one themselves.
  std::filesystem::path dataFolder;
  /// The keys file; empty: the one this build was configured with.
  std::filesystem::path keysFile;
  /// The `--ads` value (see ApplyAdsOption); empty keeps services.json's settings.
  std::string ads;
  /// `--offline`: reachability reports no connection.
  bool offline = false;
  /// `--no-ads`: handed to the game through Services::noAds.
  bool noAds = false;
};

class LocalServices final : public Services {
 public:
  LocalServices(Engine& engine, LocalServiceSettings settings, ServiceKeys keys,
                const std::filesystem::path& contentFolder, const std::filesystem::path& dataFolder);
  ~LocalServices() override;

  // Services
  AdMediationService& ads() override;
  AppOpenAdService& appOpenAds() override;
  AnalyticsService& analytics() override;
  RemoteConfigService& remoteConfig() override;
  AttributionService& attribution() override;
  SocialSdk& social() override;
  const Reachability& reachability() const override;
  const ServiceKeys& keys() const override { return keys_; }

  // The local services themselves, for tests and the debug console.
  LocalAdNetwork& localAds() { return *ads_; }
  LocalAppOpenAds& localAppOpenAds() { return *appOpen_; }
  LocalAnalytics& localAnalytics() { return *analytics_; }
  LocalRemoteConfig& localRemoteConfig() { return *remoteConfig_; }
  LocalAttribution& localAttribution() { return *attribution_; }
  LocalSocialSdk& localSocial() { return *social_; }
  const LocalServiceSettings& settings() const { return settings_; }

  /// The device loses (true) or regains (false) its internet connection.
  void SetOffline(bool offline);
  /// Where cards and the banner are drawn (windowed); null (headless) lets cards close by
  /// themselves once finished. Cards already up keep the view they had.
  void SetAdView(AdView* view);
  /// The card on screen, or null.
  AdCard* cardOnScreen() const;

  // EngineSystem
  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void ApplicationPause(bool paused) override;
  void Shutdown() override;

 private:
  class LocalReachability;
  LocalServiceSettings settings_;
  ServiceKeys keys_;
  std::unique_ptr<LocalHub> hub_;
  std::unique_ptr<LocalReachability> reachability_;
  std::unique_ptr<LocalAdNetwork> ads_;
  std::unique_ptr<LocalAppOpenAds> appOpen_;
  std::unique_ptr<LocalAnalytics> analytics_;
  std::unique_ptr<LocalRemoteConfig> remoteConfig_;
  std::unique_ptr<LocalAttribution> attribution_;
  std::unique_ptr<LocalSocialSdk> social_;
};

/// Reads services.json from the content folder and the keys file, applies `--ads` and
/// `--offline`, registers the service types and adds LocalServices to `engine`. Fails with a
/// message for no data folder, a missing or broken services.json, a broken keys file or a bad
/// `--ads` value (the runner prints it and exits with status 2). A missing keys file only logs one line: the
/// services then run without keys and refuse to start the ones that need one.
Result<LocalServices*> InstallLocalServices(Engine& engine, const LocalServicesOptions& options);

/// Adds LocalServices with settings and keys already in hand (tests, tools).
LocalServices& InstallLocalServices(Engine& engine, LocalServiceSettings settings, ServiceKeys keys,
                                    const std::filesystem::path& contentFolder,
                                    const std::filesystem::path& dataFolder);

}  // namespace dw
