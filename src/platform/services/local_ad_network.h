#pragma once
// LocalAdNetwork: the desktop build's ad mediation service. It simulates networks that fill (or
// not) after a load latency, puts a full-screen AdCard up for rewarded videos and interstitials,
// reports impressions with a plausible revenue (an eCPM drawn from the settings' range), and
// keeps a banner "on screen" for the view to draw. How it answers is set in content/services.json
// and by `--ads`; with `--offline` every load fails with NoConnection.
//
// Trace category "ads": one line per load, answer, show, card step, impression and banner change.
// The app key is never written anywhere.

#include <string>

#include "platform/services/ad_mediation_service.h"
#include "platform/services/service_settings.h"

namespace dw {

class LocalHub;

class LocalAdNetwork final : public AdMediationService {
 public:
  LocalAdNetwork(LocalHub& hub, AdNetworkSettings settings);

  // AdMediationService
  void ValidateIntegration() override;
  void Init(const std::string& appKey) override;
  bool isInitialized() const override { return init_ == InitState::Ready; }
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(std::string_view placement = {}) override;
  void LoadRewardedVideo() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial(std::string_view placement = {}) override;
  void LoadInterstitial() override;
  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DestroyBanner() override;
  void OnApplicationPause(bool paused) override;
  AdMediationEvents& events() override { return events_; }

  /// How loads answer from now on (tests and the debug console).
  void SetFill(AdFill fill) { settings_.fill = fill; }
  const AdNetworkSettings& settings() const { return settings_; }
  /// True while a loaded banner is on screen.
  bool bannerShown() const { return banner_.state == Slot::Ready; }
  BannerSize bannerSize() const { return banner_.size; }
  BannerPosition bannerPosition() const { return banner_.position; }
  bool applicationPaused() const { return paused_; }
  /// Revenue of every impression so far, in US dollars.
  double lifetimeRevenue() const { return lifetimeRevenue_; }

 private:
  enum class InitState { NotStarted, Starting, Ready };
  enum class Slot { Empty, Loading, Ready };
  enum class Format { Rewarded, Interstitial, Banner };
  struct Inventory {
    Slot state = Slot::Empty;
    bool waitingForInit = false;
    unsigned generation = 0;
    AdErrorCode failure = AdErrorCode::NoFill;  ///< why the latest failed load failed
    AdInfo ad;
    BannerSize size = kBannerStandard;
    BannerPosition position = BannerPosition::Bottom;
  };

  Inventory& inventory(Format format);
  void RequestLoad(Format format);
  void StartLoad(Format format);
  void FinishLoad(Format format, unsigned generation);
  void DeliverLoadFailure(Format format, unsigned generation, AdErrorCode code);
  void Show(Format format, std::string_view placementName);
  void DeliverShowFailure(Format format, const AdError& error, AdInfo ad);
  AdInfo MakeAd(Format format);
  ImpressionData MakeImpression(const AdInfo& ad, const std::string& placement);
  const AdPlacement& FindPlacement(std::string_view name) const;

  LocalHub& hub_;
  AdNetworkSettings settings_;
  AdMediationEvents events_;
  InitState init_ = InitState::NotStarted;
  Inventory rewarded_, interstitial_, banner_;
  bool paused_ = false;
  double lifetimeRevenue_ = 0.0;
  unsigned long long auctions_ = 0;
};

}  // namespace dw
