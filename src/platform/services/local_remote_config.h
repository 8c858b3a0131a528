#pragma once
// LocalRemoteConfig: the desktop build's remote configuration. The "server" values are those of
// content/remote_config.json, key by key overridden by <data folder>/remote_config.json (so a
// tester can change a value without touching the game's files); both are read when a fetch
// completes. A fetch takes the fetch latency; how it ends is set in content/services.json
// ("outcome") or by SetOutcome. Offline (`--offline`), every fetch fails with an error.
// Activating makes the fetched values the ones reads return, at once; its completion follows.
//
// Files: a JSON object of keys with number, string or boolean values: { "Time_Show_Ads": 60 }.
// A broken file is reported with its line and column; the fetch then fails.
//
// Trace category "services", lines starting "remote-config".

#include <filesystem>
#include <map>
#include <string>

#include "platform/services/remote_config_service.h"
#include "platform/services/service_settings.h"

namespace dw {

class LocalHub;

class LocalRemoteConfig final : public RemoteConfigService {
 public:
  LocalRemoteConfig(LocalHub& hub, RemoteConfigSettings settings, std::filesystem::path contentFile,
                    std::filesystem::path overrideFile);

  // RemoteConfigService
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(TaskStatus)> onComplete) override;
  void ActivateAsync(std::function<void(bool activated)> onComplete) override;
  FetchInfo info() const override { return info_; }
  ConfigValue GetValue(std::string_view key) const override;

  /// How the next fetches end.
  void SetOutcome(FetchOutcome outcome) { settings_.outcome = outcome; }

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  void Complete(std::function<void(TaskStatus)> onComplete);
  bool ReadServerValues(Values& out);

  LocalHub& hub_;
  RemoteConfigSettings settings_;
  std::filesystem::path contentFile_, overrideFile_;
  FetchInfo info_;
  Values fetched_, active_;
  bool fetchedPending_ = false;  // fetched values not yet activated
  int inFlight_ = 0;
  double lastSuccess_ = -1.0;  // real time of the last successful fetch
};

}  // namespace dw
