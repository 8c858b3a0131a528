#pragma once
// AdCard: the full-screen card a local ad service puts up for a rewarded video, an interstitial
// or an app-open ad. It counts down its length in real time (ads keep playing while the game's
// time scale is 0); once the length has run the video counts as watched and the card may close.
//
// The card is a state machine on a scene object "AdCard" that survives scene changes:
//   Playing --length runs out--> Finished --Close--> Closed
//   Playing --Skip--> Closed (not watched: no reward)
// Without a view (headless) the card closes by itself as soon as it is finished. With a view
// (windowed) it waits for the player's Close. A scenario drives it with the registered
// operations "Close", "Skip" and "Click" (for example `call AdCard AdCard Skip`).
//
// AdCardView is where the windowed drawing plugs in: the desktop runtime hands the local
// services a view (LocalServices::SetAdView); the view draws the card, its countdown, the skip
// and close buttons (bound to the operations above) and the banner.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/services/ad_mediation_service.h"

namespace dw {

enum class AdCardKind { Rewarded = 0, Interstitial = 1, AppOpen = 2 };
enum class AdCardState { Playing = 0, Finished = 1, Closed = 2 };
const char* AdCardKindName(AdCardKind kind);

class AdCard;

/// Draws ads on screen (windowed builds). Every call is made on the main thread.
class AdView {
 public:
  virtual ~AdView() = default;
  /// A card came up: draw it full screen over the game.
  virtual void OpenCard(AdCard& card) = 0;
  /// Once per frame while the card is up (countdown, whether Close may be pressed).
  virtual void RefreshCard(const AdCard& card) = 0;
  /// The card closed; take it off the screen.
  virtual void CloseCard(const AdCard& card) = 0;
  /// A banner loaded: draw it at `position` until HideBanner.
  virtual void ShowBanner(BannerSize size, BannerPosition position, const AdInfo& ad) = 0;
  virtual void HideBanner() = 0;
};

class AdCard : public Component {
  DW_COMPONENT(AdCard, Component)
 public:
  AdCard() = default;
  // A copy would answer the same service twice.
  AdCard(const AdCard&) = delete;

  /// Name of the scene object that carries a card.
  static constexpr const char* kObjectName = "AdCard";

  /// What the service that put the card up wants to hear. Each runs at most once.
  struct Hooks {
    std::function<void()> finished;            ///< the length ran out
    std::function<void(bool watched)> closed;  ///< the card is gone (watched: it had finished)
    std::function<void()> clicked;
  };

  /// Sets the card up; called once by the service right after adding it.
  void Begin(AdCardKind kind, double length, std::string advertiser, Hooks hooks, AdView* view);

  /// The close button: closes a finished card. A card still playing is not closed (use Skip);
  /// one log line says so.
  void Close();
  /// The skip button: closes at once; a card still playing counts as not watched.
  void Skip();
  /// The player tapped the ad.
  void Click();

  AdCardKind kind() const { return kind_; }
  AdCardState state() const { return state_; }
  /// Seconds of the length.
  double length() const { return length_; }
  /// Seconds played so far (real time).
  double elapsed() const { return elapsed_; }
  /// Whole seconds left on the countdown the player sees (0 once finished).
  int secondsLeft() const;
  /// True once the length has run out; Close may then be pressed.
  bool canClose() const { return state_ == AdCardState::Finished; }
  /// The network that served the ad, shown on the card.
  const std::string& advertiser() const { return advertiser_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Finish();
  void End(bool watched);

  AdCardKind kind_ = AdCardKind::Interstitial;
  AdCardState state_ = AdCardState::Closed;
  double length_ = 0.0;
  double elapsed_ = 0.0;
  std::string advertiser_;
  Hooks hooks_;
  AdView* view_ = nullptr;
};

}  // namespace dw
