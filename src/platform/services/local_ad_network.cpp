/*
 * Simulates an ad mediation service with one inventory slot per format, which goes from empty to
 * loading to ready. A load waits out its latency in the hub, picks an ad or an error there, and
 * changes the slot in a main-thread delivery just before the events are raised. Showing empties a
 * rewarded or interstitial slot and opens a card, whose hooks deliver the later events. Init has
 * to come first: loads asked for while it is starting wait for it, earlier ones fail. Callbacks
 * capture this object, so it must outlive them.
 */
#include "platform/services/local_ad_network.h"

#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/internal/local_hub.h"

namespace dw {
namespace {

const char* UnitName(bool rewarded, bool banner) {
  return banner ? "banner" : rewarded ? "rewarded_video" : "interstitial";
}

const char* PositionName(BannerPosition p) { return p == BannerPosition::Top ? "top" : "bottom"; }

/// The error the local network answers with for `code` (each code has one description); built
/// once, so a failure that repeats costs no allocation.
const AdError& ErrorOf(AdErrorCode code) {
  static const AdError errors[] = {
      {static_cast<int>(AdErrorCode::NotInitialised), "the ad service is not initialised"},
      {static_cast<int>(AdErrorCode::NoFill), "no fill"},
      {static_cast<int>(AdErrorCode::NetworkError), "the ad server did not answer"},
      {static_cast<int>(AdErrorCode::NoConnection), "no internet connection"},
      {static_cast<int>(AdErrorCode::NoAdToShow), "no ad is loaded"},
      {static_cast<int>(AdErrorCode::AlreadyShowing), "another ad is on screen"},
      {static_cast<int>(AdErrorCode::ShowFailed), "the ad could not be shown"},
  };
  // A code without an entry falls through to the first one, so a new AdErrorCode needs its own row
  // or it is reported as not initialised.
  for (const AdError& e : errors)
    if (e.code == static_cast<int>(code)) return e;
  return errors[0];
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(LocalHub& hub, AdNetworkSettings settings)
    : hub_(hub), settings_(std::move(settings)) {
  // After these defaults there is at least one placement, one network, and one instance per
  // network; FindPlacement's front() and MakeAd's random indexes rely on that. A network "X" given
  // without instances gets "X-1".
  if (settings_.placements.empty()) settings_.placements.push_back({"default_rewarded", "Reward", 1});
  if (settings_.networks.empty()) settings_.networks.push_back({"HouseAds", {"house-a"}});
  for (auto& n : settings_.networks)
    if (n.instances.empty()) n.instances.push_back(n.name + "-1");
}

LocalAdNetwork::Inventory& LocalAdNetwork::inventory(Format format) {
  switch (format) {
    case Format::Rewarded: return rewarded_;
    case Format::Interstitial: return interstitial_;
    case Format::Banner: break;
  }
  return banner_;
}

void LocalAdNetwork::ValidateIntegration() {
  Log("ads: integration check: local ad network, {} network(s)", settings_.networks.size());
  for (const auto& n : settings_.networks)
    Log("ads: integration check: {}: adapter verified, {} instance(s)", n.name, n.instances.size());
  Log("ads: integration check: {}",
      init_ == InitState::NotStarted ? "not initialised yet" : "initialised with an app key");
}

void LocalAdNetwork::Init(const std::string& appKey) {
  if (appKey.empty()) {
    Log("ads: Init refused: no app key (give adAppKey in the service keys file)");
    DW_TRACE("ads", "init refused");
    return;
  }
  if (init_ != InitState::NotStarted) {
    Log("ads: Init called again; ignored");
    return;
  }
  init_ = InitState::Starting;
  DW_TRACE("ads", "init");
  // Starting lasts for initLatency; in that time RequestLoad parks its loads in waitingForInit
  // instead of failing them.
  hub_.After(settings_.initLatency, [this] {
    init_ = InitState::Ready;
    DW_TRACE("ads", "initialised");
    hub_.Deliver([this] { events_.initializationCompleted.Raise(); });
    for (Format f : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
      Inventory& inv = inventory(f);
      if (inv.waitingForInit) {
        inv.waitingForInit = false;
        StartLoad(f);
      }
    }
  });
}

bool LocalAdNetwork::IsRewardedVideoAvailable() const {
  // A loaded ad does not count as available while a card is up, because Show would refuse it.
  return init_ == InitState::Ready && rewarded_.state == Slot::Ready && !hub_.cardOnScreen();
}

bool LocalAdNetwork::IsInterstitialReady() const {
  return init_ == InitState::Ready && interstitial_.state == Slot::Ready && !hub_.cardOnScreen();
}

void LocalAdNetwork::LoadRewardedVideo() { RequestLoad(Format::Rewarded); }
void LocalAdNetwork::LoadInterstitial() { RequestLoad(Format::Interstitial); }

void LocalAdNetwork::LoadBanner(BannerSize size, BannerPosition position) {
  // Unlike the other formats, a new banner request replaces the old one. Without this, RequestLoad
  // would return early on the occupied slot, and the new size and position would belong to the old
  // ad.
  if (banner_.state != Slot::Empty) DestroyBanner();
  banner_.size = size;
  banner_.position = position;
  DW_TRACE("ads", "banner load {}x{} {}", size.width, size.height, PositionName(position));
  RequestLoad(Format::Banner);
}

void LocalAdNetwork::DestroyBanner() {
  bool wasShown = banner_.state == Slot::Ready;
  bool wasAny = banner_.state != Slot::Empty;
  ++banner_.generation;  // a load still on its way is forgotten
  banner_.state = Slot::Empty;
  banner_.waitingForInit = false;
  if (wasShown && hub_.adView()) hub_.adView()->HideBanner();
  if (wasAny) DW_TRACE("ads", "banner destroyed");
}

void LocalAdNetwork::RequestLoad(Format format) {
  Inventory& inv = inventory(format);
  const char* unit = UnitName(format == Format::Rewarded, format == Format::Banner);
  if (init_ == InitState::NotStarted) {
    DW_TRACE("ads", "load {}: not initialised", unit);
    DeliverLoadFailure(format, inv.generation, AdErrorCode::NotInitialised);
    return;
  }
  if (inv.state != Slot::Empty) return;  // already loading or loaded
  // Marked Loading even while it waits for Init, so a second request in that time is ignored.
  inv.state = Slot::Loading;
  if (init_ == InitState::Starting) {
    inv.waitingForInit = true;
    return;
  }
  StartLoad(format);
}

void LocalAdNetwork::StartLoad(Format format) {
  Inventory& inv = inventory(format);
  inv.state = Slot::Loading;
  unsigned generation = ++inv.generation;
  DW_TRACE("ads", "load {}", UnitName(format == Format::Rewarded, format == Format::Banner));
  hub_.After(settings_.loadLatency, [this, format, generation] { FinishLoad(format, generation); });
}

void LocalAdNetwork::FinishLoad(Format format, unsigned generation) {
  Inventory& inv = inventory(format);
  if (inv.generation != generation) return;
  // Connection and fill are read when the latency is over, not when the load was asked for, so
  // SetOffline and SetFill also affect loads on their way.
  if (!hub_.online()) {
    DeliverLoadFailure(format, generation, AdErrorCode::NoConnection);
    return;
  }
  switch (settings_.fill) {
    case AdFill::NoFill: DeliverLoadFailure(format, generation, AdErrorCode::NoFill); return;
    case AdFill::Fail: DeliverLoadFailure(format, generation, AdErrorCode::NetworkError); return;
    case AdFill::Fill:
    // ShowFail loads normally; its failure comes in Show.
    case AdFill::ShowFail: break;
  }
  AdInfo ad = MakeAd(format);
  hub_.Deliver([this, format, generation, ad] {
    Inventory& slot = inventory(format);
    // Checked again because DestroyBanner can run between FinishLoad and this delivery.
    if (slot.generation != generation) return;
    slot.state = Slot::Ready;
    slot.ad = ad;
    switch (format) {
      case Format::Rewarded:
        DW_TRACE("ads", "loaded rewarded_video {}/{}", ad.adNetwork, ad.instanceName);
        events_.rewardedVideoAvailabilityChanged.Raise(true);
        events_.rewardedVideoAvailable.Raise(ad);
        break;
      case Format::Interstitial:
        DW_TRACE("ads", "loaded interstitial {}/{}", ad.adNetwork, ad.instanceName);
        events_.interstitialReady.Raise(ad);
        break;
      case Format::Banner: {
        DW_TRACE("ads", "banner shown {}x{} {} {}/{}", slot.size.width, slot.size.height,
                 PositionName(slot.position), ad.adNetwork, ad.instanceName);
        if (hub_.adView()) hub_.adView()->ShowBanner(slot.size, slot.position, ad);
        events_.bannerLoaded.Raise(ad);
        // A banner counts as an impression as soon as it is loaded, with an empty placement.
        // MakeImpression adds to the lifetime revenue, so it is called once and both events get
        // the same data.
        ImpressionData data = MakeImpression(ad, "");
        events_.impressionSuccess.Raise(data);
        events_.impressionDataReady.Raise(data);
        break;
      }
    }
  });
}

void LocalAdNetwork::DeliverLoadFailure(Format format, unsigned generation, AdErrorCode code) {
  // The slot keeps the code so that the delivery captures no more than std::function holds in
  // place; a newer load of the slot changes the generation first, so the code read is this one.
  inventory(format).failure = code;
  hub_.Deliver([this, format, generation] {
    Inventory& slot = inventory(format);
    if (slot.generation != generation) return;
    // Emptied before the events, so that a listener can ask for a new load from its handler.
    slot.state = Slot::Empty;
    const AdError& error = ErrorOf(slot.failure);
    AdInfo none;
    none.adUnit = UnitName(format == Format::Rewarded, format == Format::Banner);
    DW_TRACE("ads", "load failed {}: {} {}", none.adUnit, error.code, error.description);
    switch (format) {
      case Format::Rewarded:
        events_.rewardedVideoLoadFailed.Raise(error);
        events_.rewardedVideoAvailabilityChanged.Raise(false);
        events_.rewardedVideoUnavailable.Raise();
        break;
      case Format::Interstitial: events_.interstitialLoadFailed.Raise(error); break;
      case Format::Banner: events_.bannerLoadFailed.Raise(error, none); break;
    }
  });
}

void LocalAdNetwork::ShowRewardedVideo(std::string_view placement) { Show(Format::Rewarded, placement); }
void LocalAdNetwork::ShowInterstitial(std::string_view placement) { Show(Format::Interstitial, placement); }

void LocalAdNetwork::Show(Format format, std::string_view placementName) {
  bool rewarded = format == Format::Rewarded;
  Inventory& inv = inventory(format);
  const char* unit = UnitName(rewarded, false);
  // An empty or unknown rewarded name becomes the first placement's name here, so trace and
  // impression carry the placement that is rewarded. A non-empty interstitial name is passed on as
  // given.
  std::string placement = rewarded
                              ? FindPlacement(placementName).name
                              : std::string(placementName.empty() ? "default_interstitial" : placementName);
  DW_TRACE("ads", "show {} {}", unit, placement);
  // The first failing check picks the error: with a card up and an empty slot the answer is
  // AlreadyShowing. These three refusals leave the slot as it was, so a loaded ad is still there
  // afterwards.
  if (init_ != InitState::Ready) {
    DeliverShowFailure(format, ErrorOf(AdErrorCode::NotInitialised), {});
    return;
  }
  if (hub_.cardOnScreen()) {
    DeliverShowFailure(format, ErrorOf(AdErrorCode::AlreadyShowing), {});
    return;
  }
  if (inv.state != Slot::Ready) {
    DeliverShowFailure(format, ErrorOf(AdErrorCode::NoAdToShow), {});
    return;
  }
  // From here the ad is used up, even if the show fails below; the game has to load the next one.
  AdInfo ad = std::exchange(inv.ad, {});
  inv.state = Slot::Empty;
  if (rewarded)
    hub_.Deliver([this] {
      events_.rewardedVideoAvailabilityChanged.Raise(false);
      events_.rewardedVideoUnavailable.Raise();
    });
  if (settings_.fill == AdFill::ShowFail) {
    DeliverShowFailure(format, ErrorOf(AdErrorCode::ShowFailed), ad);
    return;
  }

  // A copy, as the hooks keep it after this call. An interstitial has no reward, so its amount is
  // 0.
  AdPlacement reward = rewarded ? FindPlacement(placementName) : AdPlacement{placement, "", 0};
  AdCard::Hooks hooks;
  if (rewarded) {
    hooks.finished = [this, reward, ad] {
      // With lateReward set the reward is left to the closed hook, so it is not paid twice.
      if (settings_.lateReward) return;
      DW_TRACE("ads", "rewarded {} {} {}", reward.name, reward.rewardName, reward.rewardAmount);
      hub_.Deliver([this, reward, ad] {
        events_.rewardedVideoEnded.Raise();
        events_.rewardedVideoRewarded.Raise(reward, ad);
      });
    };
  }
  hooks.closed = [this, rewarded, reward, ad](bool watched) {
    DW_TRACE("ads", "closed {}", ad.adUnit);
    hub_.Deliver([this, rewarded, ad] {
      if (rewarded) events_.rewardedVideoClosed.Raise(ad);
      else events_.interstitialClosed.Raise(ad);
    });
    // The late reward needs watched to be true and is timed from the closing: with lateReward at
    // 2.0 the reward events come about two seconds after the card closes, behind
    // rewardedVideoClosed.
    if (rewarded && watched && settings_.lateReward)
      hub_.After(*settings_.lateReward, [this, reward, ad] {
        DW_TRACE("ads", "rewarded {} {} {}", reward.name, reward.rewardName, reward.rewardAmount);
        hub_.Deliver([this, reward, ad] {
          events_.rewardedVideoEnded.Raise();
          events_.rewardedVideoRewarded.Raise(reward, ad);
        });
      });
  };
  hooks.clicked = [this, rewarded, reward, ad] {
    hub_.Deliver([this, rewarded, reward, ad] {
      if (rewarded) events_.rewardedVideoClicked.Raise(reward, ad);
      else events_.interstitialClicked.Raise(ad);
    });
  };
  ImpressionData data = MakeImpression(ad, placement);
  hub_.OpenCard(rewarded ? AdCardKind::Rewarded : AdCardKind::Interstitial,
                rewarded ? settings_.rewardedLength : settings_.interstitialLength, ad.adNetwork,
                std::move(hooks));
  // Queued in the same call that opens the card, so hooks that fire in later frames deliver their
  // events behind the opening.
  hub_.Deliver([this, rewarded, ad, data] {
    if (rewarded) {
      events_.rewardedVideoOpened.Raise(ad);
      events_.rewardedVideoStarted.Raise();
    } else {
      events_.interstitialOpened.Raise(ad);
      events_.interstitialShowSucceeded.Raise(ad);
    }
    events_.impressionSuccess.Raise(data);
    events_.impressionDataReady.Raise(data);
  });
}

void LocalAdNetwork::DeliverShowFailure(Format format, const AdError& error, AdInfo ad) {
  if (ad.adUnit.empty()) ad.adUnit = UnitName(format == Format::Rewarded, false);
  DW_TRACE("ads", "show failed {}: {} {}", ad.adUnit, error.code, error.description);
  hub_.Deliver([this, format, error, ad] {
    if (format == Format::Rewarded) events_.rewardedVideoShowFailed.Raise(error, ad);
    else events_.interstitialShowFailed.Raise(error, ad);
  });
}

void LocalAdNetwork::OnApplicationPause(bool paused) {
  paused_ = paused;
  DW_TRACE("ads", "application {}", paused ? "paused" : "resumed");
}

AdInfo LocalAdNetwork::MakeAd(Format format) {
  Random& random = hub_.random();
  // Network, instance and price are drawn in this order from the hub's seeded generator. Another
  // order or an extra draw would change the ads that a given seed produces.
  const AdNetworkSource& network =
      settings_.networks[static_cast<size_t>(random.NextInt(static_cast<int>(settings_.networks.size())))];
  size_t instance = static_cast<size_t>(random.NextInt(static_cast<int>(network.instances.size())));
  const EcpmRange& range = format == Format::Rewarded       ? settings_.rewardedEcpm
                           : format == Format::Interstitial ? settings_.interstitialEcpm
                                                            : settings_.bannerEcpm;
  double ecpm = range.low + (range.high - range.low) * random.NextFloat(0.0f, 1.0f);
  AdInfo ad;
  ad.adUnit = UnitName(format == Format::Rewarded, format == Format::Banner);
  ad.adNetwork = network.name;
  ad.instanceName = network.instances[instance];
  // Numbered by position within the network, so the third instance is "1002" and ids repeat
  // between networks.
  ad.instanceId = std::to_string(1000 + instance);
  ad.auctionId = fmt::format("local-{}", ++auctions_);
  ad.country = "ZZ";
  // Revenue per impression in dollars, to the micro-dollar as networks report it.
  ad.revenue = std::round(ecpm * 1000.0) / 1e6;
  ad.precision = "estimated";
  return ad;
}

// Has a side effect: call it once per impression, or lifetimeRevenue_ counts the ad twice. The
// total in the result includes this ad; an ad without revenue adds 0.
ImpressionData LocalAdNetwork::MakeImpression(const AdInfo& ad, const std::string& placement) {
  ImpressionData data;
  data.auctionId = ad.auctionId;
  data.adUnit = ad.adUnit;
  data.adNetwork = ad.adNetwork;
  data.instanceName = ad.instanceName;
  data.instanceId = ad.instanceId;
  data.placement = placement;
  data.country = ad.country;
  data.revenue = ad.revenue;
  data.precision = ad.precision;
  lifetimeRevenue_ += ad.revenue.value_or(0.0);
  data.lifetimeRevenue = lifetimeRevenue_;
  DW_TRACE("ads", "impression {} {}/{} {:.6f}", ad.adUnit, ad.adNetwork, ad.instanceName,
           ad.revenue.value_or(0.0));
  return data;
}

// The first exact match wins; an empty or unknown name gives the first placement. The reference
// points into settings_.placements, so a caller that keeps the placement must copy it.
const AdPlacement& LocalAdNetwork::FindPlacement(std::string_view name) const {
  for (const auto& p : settings_.placements)
    if (p.name == name) return p;
  return settings_.placements.front();
}

}  // namespace dw
