#pragma once
// AppOpenAdService: the second ad service, which serves one full-screen ad shown as the game
// opens. Loading answers with an AppOpenAd (or an error message); the game registers its
// handlers on that ad and shows it. The desktop build uses LocalAppOpenAds.
//
// Calls are made on the main thread; the load answer, the ad's events and the application-state
// notifications arrive on the main thread, never inside the call that caused them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/service_event.h"

namespace dw {

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };

/// Targeting of a load; the game sends an empty one.
struct AppOpenAdRequest {
  std::vector<std::string> keywords;
};

/// What an impression was paid, in millionths of the currency unit.
struct AdValue {
  std::string currencyCode;
  int64_t valueMicros = 0;
  std::string precision;  ///< "estimated", "precise"
};

/// Whether the application is in front of the player.
enum class AppState { Foreground = 0, Background = 1 };
const char* AppStateName(AppState state);

/// A loaded app-open ad. It can be shown once; showing it again fails to present.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;

  /// Puts the ad on screen: presented, impressionRecorded and paid follow, then closed when the
  /// player closes it; or failedToPresent.
  virtual void Show() = 0;
  /// True while the ad has not been shown and has not expired.
  virtual bool CanShow() const = 0;

  ServiceEvent<> presented;
  ServiceEvent<std::string> failedToPresent;  ///< the error message
  ServiceEvent<> impressionRecorded;
  ServiceEvent<AdValue> paid;
  ServiceEvent<> closed;
};

class AppOpenAdService {
 public:
  /// The answer of a load: the ad, or none and an error message.
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<std::string> error)>;

  virtual ~AppOpenAdService() = default;

  /// Starts the service; `onComplete` (may be empty) follows once it is ready.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  /// Loads an app-open ad for `adUnitId`; `onLoaded` receives the ad or an error message.
  virtual void Load(const std::string& adUnitId, ScreenOrientation orientation,
                    const AppOpenAdRequest& request, LoadCallback onLoaded) = 0;

  /// The application came to the front or went to the back.
  ServiceEvent<AppState> appStateChanged;
};

}  // namespace dw
