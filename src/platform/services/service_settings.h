#pragma once
// Settings of the desktop build's local services, read from content/services.json. Every field
// is optional; a missing one keeps the default below. `--ads` and `--offline` override the file.
//
//   {
//     "ads": { "fill": "fill", "initLatency": 0.2, "loadLatency": 1.0, "rewardedLength": 15,
//              "interstitialLength": 5, "seed": 7,
//              "networks": [ { "name": "HouseAds", "instances": ["house-a"] } ],
//              "placements": [ { "name": "default_rewarded", "rewardName": "Reward", "rewardAmount": 1 } ],
//              "ecpm": { "rewarded_video": [8, 25], "interstitial": [4, 12], "banner": [0.3, 1.2] } },
//     "appOpenAds": { "fill": "fill", "loadLatency": 1.5, "length": 5, "ecpm": [3, 10] },
//     "analytics": { "dependencyStatus": "Available", "dependencyCheckLatency": 0.1 },
//     "remoteConfig": { "outcome": "success", "fetchLatency": 0.5, "throttleSeconds": 3600 },
//     "attribution": { "latency": 0.5, "deferredDeeplink": null },
//     "social": { "initLatency": 0.2, "initSucceeds": true }
//   }
//
// Latencies and lengths are seconds of real time (the headless runner's fixed frame time).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/analytics_service.h"

namespace dw {

/// How the local ad networks answer.
enum class AdFill {
  Fill = 0,      ///< every load fills
  NoFill = 1,    ///< every load answers "no fill"
  Fail = 2,      ///< every request fails with a network error
  ShowFail = 3,  ///< loads fill, but the ads fail when shown (banners show)
};
const char* AdFillName(AdFill fill);

struct AdNetworkSource {
  std::string name;
  std::vector<std::string> instances;
};

/// A range of eCPM (US dollars per thousand impressions).
struct EcpmRange {
  double low = 0.0;
  double high = 0.0;
};

struct AdNetworkSettings {
  AdFill fill = AdFill::Fill;
  double initLatency = 0.2;
  double loadLatency = 1.0;
  double rewardedLength = 15.0;
  double interstitialLength = 5.0;
  uint64_t seed = 7;
  std::vector<AdNetworkSource> networks{{"HouseAds", {"house-a", "house-b"}}, {"LocalDemand", {"local-1"}}};
  /// Rewarded placements; the first is the default. Never empty.
  std::vector<AdPlacement> placements{{"default_rewarded", "Reward", 1}};
  EcpmRange rewardedEcpm{8.0, 25.0};
  EcpmRange interstitialEcpm{4.0, 12.0};
  EcpmRange bannerEcpm{0.3, 1.2};
  /// When set, a watched rewarded video reports its reward this many real seconds after its
  /// close instead of before it (`--ads latereward`).
  std::optional<double> lateReward;
};

/// The delay of `--ads latereward` without a number.
inline constexpr double kLateRewardDelay = 0.3;

struct AppOpenAdSettings {
  AdFill fill = AdFill::Fill;
  double loadLatency = 1.5;
  double length = 5.0;
  EcpmRange ecpm{3.0, 10.0};
};

struct AnalyticsSettings {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  double dependencyCheckLatency = 0.1;
};

/// How the next fetches of the local remote configuration end.
enum class FetchOutcome {
  Success = 0,    ///< status success, task completed
  Throttled = 1,  ///< status failure (throttled), task faulted; later fetches stay throttled
                  ///< until the throttle end time
  Failure = 2,    ///< status failure (error), task faulted
  Pending = 3,    ///< status pending (a later fetch still running), task completed
  Cancelled = 4,  ///< status unchanged, task cancelled
  Faulted = 5,    ///< status unchanged, task faulted (the client broke before asking)
};
const char* FetchOutcomeName(FetchOutcome outcome);

struct RemoteConfigSettings {
  FetchOutcome outcome = FetchOutcome::Success;
  double fetchLatency = 0.5;
  double throttleSeconds = 3600.0;
};

struct AttributionSettings {
  double latency = 0.5;
  /// Reported once to a started service when set.
  std::optional<std::string> deferredDeeplink;
};

struct SocialSettings {
  double initLatency = 0.2;
  bool initSucceeds = true;
};

struct LocalServiceSettings {
  AdNetworkSettings ads;
  AppOpenAdSettings appOpenAds;
  AnalyticsSettings analytics;
  RemoteConfigSettings remoteConfig;
  AttributionSettings attribution;
  SocialSettings social;
  /// The device has no internet connection (`--offline`).
  bool offline = false;
};

/// Reads content/services.json (or another file of that form). A missing file is an error too.
/// Every problem is reported on its own line as "file:line:column: field: message".
Result<LocalServiceSettings> LoadServiceSettings(const std::filesystem::path& file);
/// Reads settings from JSON text; `origin` names it in messages.
Result<LocalServiceSettings> ParseServiceSettings(std::string_view json, std::string_view origin);

/// Applies the `--ads` value: comma-separated words, each one of "fill", "nofill", "fail",
/// "showfail", "latency=SECONDS" (load latency of both ad services), "video=SECONDS" (length of
/// a rewarded video), "latereward" or "latereward=SECONDS" (the reward follows the close by
/// kLateRewardDelay or the given seconds). Example: "nofill,latency=2". Fails naming the bad word; `settings`
/// is then unchanged.
Result<void> ApplyAdsOption(LocalServiceSettings& settings, std::string_view value);

}  // namespace dw
