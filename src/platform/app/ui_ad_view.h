#pragma once
// UiAdView: the ad view built from UI objects. A card is drawn on its own overlay canvas above
// every game canvas, on a root object kept across scene changes ("AdCardView"):
//   AdCardView/Backdrop   dark, full screen; swallows every pointer meant for the game
//   AdCardView/Video      the playing video (tapping it is the ad's click), with a pulsing
//                         "Video/Pulse" and a progress bar "Video/Progress/Fill"
//   AdCardView/Countdown  whole seconds left ("5", "4", ...), empty once the video has run
//   AdCardView/Skip       closes at once; shown while the video plays (no reward then)
//   AdCardView/Close      closes a finished card; shown only once the video has run its length
//   AdCardView/AdLabel    the small "Ad" mark
// The buttons call the card's own operations (AdCard Skip, Close, Click), so a tap and a
// scenario's `call` take the same path. The banner is a strip at the top or bottom of the screen
// on a second root ("AdBannerView/Banner"), under the card's canvas.
//
// Headless runs close finished cards themselves (closeFinishedCards): an unattended run never
// waits on a card, while the objects are still there for a script to tap Skip or the video.

#include <string>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/services/ad_card.h"

namespace dw {

class Button;
class Engine;
class Image;
class LocalServices;
class RectTransform;
class SceneObject;
class Text;

class UiAdView final : public EngineSystem, public AdView {
 public:
  static constexpr const char* kCardRootName = "AdCardView";
  static constexpr const char* kBannerRootName = "AdBannerView";
  /// The card's canvas sort order: above any canvas the game uses.
  static constexpr int kCardSortOrder = 30000;
  static constexpr int kBannerSortOrder = kCardSortOrder - 1;
  /// Canvas units per density-independent pixel of a banner size: the 1080-unit reference
  /// height stands for a phone held sideways, 360 dp tall.
  static constexpr float kUnitsPerDp = 3.0f;
  /// `closeFinishedCards`: close a card as soon as its video has run (headless runs).
  explicit UiAdView(Engine& engine, bool closeFinishedCards = false);

  /// Hands this view to `services` for the cards and banner to come; it lets go of them when
  /// the engine shuts down.
  void Attach(LocalServices& services);

  // AdView
  void OpenCard(AdCard& card) override;
  void RefreshCard(const AdCard& card) override;
  void CloseCard(const AdCard& card) override;
  void ShowBanner(BannerSize size, BannerPosition position, const AdInfo& ad) override;
  void HideBanner() override;

  /// The card's root object, or null before the first card.
  SceneObject* cardRoot() const;
  /// True while a card's objects are up.
  bool cardShown() const;
  /// The banner strip, or null when no banner is shown.
  SceneObject* banner() const;

  // EngineSystem
  void Shutdown() override;

 private:
  SceneObject* EnsureRoot(Ref<SceneObject>& root, const char* name, int sortOrder);
  void RemoveCard();
  void Refresh(const AdCard& card);

  Engine& engine_;
  bool closeFinishedCards_;
  LocalServices* services_ = nullptr;
  Ref<SceneObject> cardRoot_;
  Ref<SceneObject> bannerRoot_;
  Ref<SceneObject> bannerStrip_;
  // The card on screen and its parts (null when none is up).
  Ref<AdCard> card_;
  Ref<SceneObject> backdrop_, video_, adLabel_;
  Ref<Text> countdown_;
  Ref<Image> pulse_, progress_;
  Ref<SceneObject> skip_, close_;
};

/// Adds a UiAdView to `engine` (once) and hands it to `services`. Needs the UI's event system.
UiAdView& InstallUiAdView(Engine& engine, LocalServices& services, bool closeFinishedCards);

}  // namespace dw
