#pragma once
// AdMediationService: the ad mediation service the game shows rewarded videos, interstitials and
// a banner through. The desktop build uses the local ad network (local_ad_network.h); a phone
// build puts the real service behind this interface.
//
// Every call is made on the main thread. Every event is raised on the main thread, never inside
// the call that caused it (at the earliest at the start of the next frame), so a handler may
// call the service again (for example load the next video from the closed event).
//
// A rewarded video that plays to its end raises rewardedVideoRewarded and rewardedVideoClosed; a
// real service may report them in either order. One closed early raises only rewardedVideoClosed.

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/service_event.h"

namespace dw {

/// Where the banner sits on the screen.
enum class BannerPosition { Top = 0, Bottom = 1 };

/// A banner size in density-independent pixels.
struct BannerSize {
  int width = 320;
  int height = 50;
  friend bool operator==(BannerSize a, BannerSize b) = default;
};
/// The service's standard banner.
inline constexpr BannerSize kBannerStandard{320, 50};
inline constexpr BannerSize kBannerLarge{320, 90};
inline constexpr BannerSize kBannerRectangle{300, 250};

/// Error codes of AdError (the description says the rest).
enum class AdErrorCode {
  NotInitialised = 1,  ///< a request before Init, or Init refused
  NoFill = 2,          ///< the networks had no ad for the request
  NetworkError = 3,    ///< the request failed on the way (server error, timeout)
  NoConnection = 4,    ///< the device has no internet connection
  NoAdToShow = 5,      ///< show without a loaded ad
  AlreadyShowing = 6,  ///< show while another full-screen ad is on screen
  ShowFailed = 7,      ///< a loaded ad could not be put on screen
};

struct AdError {
  int code = 0;
  std::string description;
};

/// The ad an event is about (empty strings where the event has no ad).
struct AdInfo {
  std::string adUnit;        ///< "rewarded_video", "interstitial" or "banner"
  std::string adNetwork;     ///< the network that served the ad
  std::string instanceName;  ///< the network's instance (line item)
  std::string instanceId;
  std::string auctionId;
  std::string country;
  std::optional<double> revenue;  ///< in US dollars, when known
  std::string precision;          ///< how exact the revenue is ("estimated", "exact")
};

/// A placement of rewarded videos and the reward it grants.
struct AdPlacement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

/// What one impression earned, reported once per ad put on screen.
struct ImpressionData {
  std::string auctionId;
  std::string adUnit;
  std::string adNetwork;
  std::string instanceName;
  std::string instanceId;
  std::string placement;
  std::string country;
  std::optional<double> revenue;  ///< in US dollars; none when the network did not say
  std::string precision;
  double lifetimeRevenue = 0.0;  ///< every impression of this run, in US dollars
};

/// The events of the ad mediation service. Handlers are added once, at start, by the ad manager.
struct AdMediationEvents {
  ServiceEvent<> initializationCompleted;

  // Rewarded video.
  ServiceEvent<bool> rewardedVideoAvailabilityChanged;
  ServiceEvent<AdInfo> rewardedVideoAvailable;
  ServiceEvent<> rewardedVideoUnavailable;
  ServiceEvent<AdError> rewardedVideoLoadFailed;
  ServiceEvent<AdInfo> rewardedVideoOpened;
  ServiceEvent<> rewardedVideoStarted;
  ServiceEvent<> rewardedVideoEnded;
  ServiceEvent<AdPlacement, AdInfo> rewardedVideoRewarded;
  ServiceEvent<AdPlacement, AdInfo> rewardedVideoClicked;
  ServiceEvent<AdError, AdInfo> rewardedVideoShowFailed;
  ServiceEvent<AdInfo> rewardedVideoClosed;

  // Interstitial.
  ServiceEvent<AdInfo> interstitialReady;
  ServiceEvent<AdError> interstitialLoadFailed;
  ServiceEvent<AdInfo> interstitialOpened;
  ServiceEvent<AdInfo> interstitialShowSucceeded;
  ServiceEvent<AdError, AdInfo> interstitialShowFailed;
  ServiceEvent<AdInfo> interstitialClicked;
  ServiceEvent<AdInfo> interstitialClosed;

  // Banner.
  ServiceEvent<AdInfo> bannerLoaded;
  ServiceEvent<AdError, AdInfo> bannerLoadFailed;
  ServiceEvent<AdInfo> bannerClicked;
  ServiceEvent<AdInfo> bannerScreenPresented;
  ServiceEvent<AdInfo> bannerScreenDismissed;
  ServiceEvent<AdInfo> bannerLeftApplication;

  // Instance-specific inventory, loaded and shown by instance id. The local
  // network has no per-instance demand and never raises these; a phone build's service may.
  ServiceEvent<std::string> rewardedVideoInstanceLoaded;
  ServiceEvent<std::string, AdError> rewardedVideoInstanceLoadFailed;
  ServiceEvent<std::string> rewardedVideoInstanceOpened;
  ServiceEvent<std::string> rewardedVideoInstanceRewarded;
  ServiceEvent<std::string> rewardedVideoInstanceClosed;
  ServiceEvent<std::string, AdError> rewardedVideoInstanceShowFailed;
  ServiceEvent<std::string> rewardedVideoInstanceClicked;
  ServiceEvent<std::string> interstitialInstanceReady;
  ServiceEvent<std::string, AdError> interstitialInstanceLoadFailed;
  ServiceEvent<std::string> interstitialInstanceOpened;
  ServiceEvent<std::string> interstitialInstanceClosed;
  ServiceEvent<std::string, AdError> interstitialInstanceShowFailed;
  ServiceEvent<std::string> interstitialInstanceClicked;

  // Offerwall. The local network has no offerwall and never raises these.
  ServiceEvent<bool> offerwallAvailable;
  ServiceEvent<> offerwallOpened;
  ServiceEvent<AdError> offerwallShowFailed;
  /// Credits of this award and in total.
  ServiceEvent<int, int> offerwallCredited;
  ServiceEvent<AdError> offerwallCreditsFailed;
  ServiceEvent<> offerwallClosed;

  // Impressions: success first, then the data with its revenue.
  ServiceEvent<ImpressionData> impressionSuccess;
  ServiceEvent<ImpressionData> impressionDataReady;
};

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  /// Writes a report of the integration (networks, adapters, whether a key is set) to the log.
  virtual void ValidateIntegration() = 0;
  /// Starts the service with the app key of the build; initializationCompleted follows. Loads
  /// asked for before it completes start when it does. An empty key is refused with a log line.
  virtual void Init(const std::string& appKey) = 0;
  virtual bool isInitialized() const = 0;

  /// True when a rewarded video is loaded and no full-screen ad is on screen.
  virtual bool IsRewardedVideoAvailable() const = 0;
  /// Shows the loaded rewarded video for `placement` (the default placement when empty or
  /// unknown); without one, rewardedVideoShowFailed follows.
  virtual void ShowRewardedVideo(std::string_view placement = {}) = 0;
  /// Loads a rewarded video; rewardedVideoAvailable or rewardedVideoLoadFailed follows.
  virtual void LoadRewardedVideo() = 0;

  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial(std::string_view placement = {}) = 0;
  /// Loads an interstitial; interstitialReady or interstitialLoadFailed follows.
  virtual void LoadInterstitial() = 0;

  /// Loads a banner and shows it once loaded (replacing a banner already there);
  /// bannerLoaded or bannerLoadFailed follows.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  /// Removes the banner (and forgets a banner still loading).
  virtual void DestroyBanner() = 0;

  /// The application was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) = 0;

  virtual AdMediationEvents& events() = 0;
};

}  // namespace dw
