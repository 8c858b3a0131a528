/*
 * Draws ads as UI objects under two lasting roots, one for the card and one for the banner.
 * OpenCard clears the old card, builds the new one and calls Refresh, which sets whatever depends
 * on the card's progress; RefreshCard repeats that for the same card later. Taps go back to the
 * card as named operations on its object, while CloseCard and RemoveCard take the objects down.
 * The view holds its objects through Refs and tests them before use, so parts destroyed elsewhere
 * are skipped. Attach must run before the services can reach the view, and Shutdown undoes it.
 */
#include "platform/app/ui_ad_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app/ui_bridge.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/trace.h"
#include "platform/services/local_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace dw {

namespace {

constexpr const char* kPanelSprite = "rounded_rect(width=64, height=64, radius=16)";
constexpr Color kBackdropColor{0.02f, 0.02f, 0.03f, 0.96f};
constexpr Color kVideoColor{0.10f, 0.11f, 0.14f, 1.0f};
constexpr Color kAccent{0.98f, 0.78f, 0.20f, 1.0f};
constexpr Color kTrackColor{1.0f, 1.0f, 1.0f, 0.2f};
constexpr Color kButtonColor{0.18f, 0.19f, 0.23f, 0.95f};
constexpr Color kBannerColor{0.93f, 0.93f, 0.95f, 1.0f};
constexpr Color kDarkText{0.08f, 0.08f, 0.10f, 1.0f};

// Brace initialisers below rely on this field order. Where both anchors are equal, sizeDelta is
// the element's size; where they span the parent, it is the difference from the parent's size.
struct Placement {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 sizeDelta{100.0f};
};

/// Fills the parent's rect.
Placement Stretch(Vec2 inset = Vec2(0.0f)) {
  // The inset counts once for each side, hence the doubling. An inset of 22 gives a sizeDelta of
  // -44, so the icon in the 96-unit Close button is 52 units wide and centred.
  return {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), -inset * 2.0f};
}
/// A box of `size` pinned by its corner `corner` (0 or 1 per axis) to the same corner of the
/// parent, `margin` inside it.
Placement Corner(Vec2 corner, Vec2 margin, Vec2 size) {
  // The margin changes sign on the axes where the corner is 1, so that it points into the parent.
  // Corner (1, 0) with margin (60, 48) gives the offset (-60, 48).
  Vec2 inward(corner.x < 0.5f ? margin.x : -margin.x, corner.y < 0.5f ? margin.y : -margin.y);
  return {corner, corner, corner, inward, size};
}

SceneObject* Element(Engine& engine, const std::string& name, SceneObject* parent, const Placement& p) {
  SceneObject* o = engine.CreateObject(name, parent->transform());
  RectTransform* rt = EnsureRectTransform(o);
  rt->SetAnchors(p.anchorMin, p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetSizeDelta(p.sizeDelta);
  rt->SetAnchoredPosition(p.position);
  return o;
}

// Pass false for catchesPointers on decoration that lies over something tappable, as the pulse
// does over the video. A null sprite leaves a plain rect, and a sprite with a border is drawn
// sliced so its corners keep their shape at other sizes.
Image* AddImage(SceneObject* o, Color color, const char* sprite, bool catchesPointers) {
  auto* image = o->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = catchesPointers;
  if (sprite) {
    std::string error;
    image->sprite = SpriteLibrary::Find(sprite, &error);
    // A plain coloured rect still shows the element when a shape cannot be made.
    if (!image->sprite) Log("UiAdView: no sprite \"{}\": {}", sprite, error);
    else if (image->sprite->border != Vec4(0.0f)) image->type = ImageType::Sliced;
  }
  return image;
}

Text* AddText(Engine& engine, const std::string& name, SceneObject* parent, const Placement& p,
              std::string text, int size, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
  auto* label = Element(engine, name, parent, p)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  label->wrap = false;
  return label;
}

/// A button that calls the card operation `operation` on the card's object.
SceneObject* CardButton(Engine& engine, const std::string& name, SceneObject* parent, const Placement& p,
                        const AdCard& card, const char* operation) {
  SceneObject* o = Element(engine, name, parent, p);
  AddImage(o, kButtonColor, kPanelSprite, true);
  auto* button = o->AddComponent<Button>();
  // The call is bound by component and operation name, so renaming either on the card's side
  // breaks the button without a compile error.
  button->onClick.push_back({card.gameObject(), "AdCard", operation, {}});
  return o;
}

}  // namespace

UiAdView::UiAdView(Engine& engine, bool closeFinishedCards)
    : engine_(engine), closeFinishedCards_(closeFinishedCards) {}

void UiAdView::Attach(LocalServices& services) {
  services_ = &services;
  services.SetAdView(this);
}

SceneObject* UiAdView::cardRoot() const { return cardRoot_.Get(); }
// The backdrop stands for the whole card: it is made in OpenCard and its Ref is emptied in
// RemoveCard.
bool UiAdView::cardShown() const { return backdrop_.Get() != nullptr; }
SceneObject* UiAdView::banner() const { return bannerStrip_.Get(); }

// Reuses the root while it lives. If it was destroyed, a new one is made and stored in the
// caller's Ref, so the next card or banner recovers by itself.
SceneObject* UiAdView::EnsureRoot(Ref<SceneObject>& root, const char* name, int sortOrder) {
  if (SceneObject* existing = root.Get()) return existing;
  SceneObject* o = engine_.CreateObject(name);
  EnsureRectTransform(o);
  auto* canvas = o->AddComponent<Canvas>();
  canvas->sortOrder = sortOrder;
  engine_.DontDestroyOnLoad(o);
  root = o;
  return o;
}

void UiAdView::OpenCard(AdCard& card) {
  RemoveCard();  // one card at a time: a new one replaces whatever was left
  SceneObject* root = EnsureRoot(cardRoot_, kCardRootName, kCardSortOrder);
  // Must come after RemoveCard, which empties this Ref. RefreshCard compares against it and
  // ignores other cards.
  card_ = &card;

  SceneObject* backdrop = Element(engine_, "Backdrop", root, Stretch());
  AddImage(backdrop, kBackdropColor, nullptr, true);
  backdrop_ = backdrop;

  SceneObject* video = Element(
      engine_, "Video", root, {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 20.0f), Vec2(1280.0f, 720.0f)});
  AddImage(video, kVideoColor, nullptr, true);
  video->AddComponent<Button>()->onClick.push_back({card.gameObject(), "AdCard", "Click", {}});
  video_ = video;
  SceneObject* pulse =
      Element(engine_, "Pulse", video, {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(220.0f)});
  pulse_ = AddImage(pulse, kAccent, "circle(size=128)", false);
  AddText(engine_, "Advertiser", video, Corner(Vec2(0.0f, 1.0f), Vec2(32.0f, 24.0f), Vec2(800.0f, 48.0f)),
          card.advertiser(), 32, Color::White(), TextAnchor::MiddleLeft);
  SceneObject* track =
      Element(engine_, "Progress", video,
              {Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f), Vec2(0.0f, 12.0f)});
  AddImage(track, kTrackColor, nullptr, false);
  Image* fill = AddImage(Element(engine_, "Fill", track, Stretch()), kAccent, nullptr, false);
  // The track is the full-width strip behind; this image covers it and is revealed from one side
  // as Refresh raises fillAmount.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->fillAmount = 0.0f;
  progress_ = fill;

  // Has the same 96-unit box in the top right corner as the Close button below. The number empties
  // as the seconds run out, and Close appears there once the card can be closed.
  countdown_ = AddText(engine_, "Countdown", root, Corner(Vec2(1.0f), Vec2(40.0f), Vec2(96.0f)), "", 56,
                       Color::White());

  SceneObject* skip = CardButton(
      engine_, "Skip", root, Corner(Vec2(1.0f, 0.0f), Vec2(60.0f, 48.0f), Vec2(240.0f, 88.0f)), card, "Skip");
  AddText(engine_, "Label", skip, Stretch(), "Skip", 40, Color::White());
  skip_ = skip;

  SceneObject* close =
      CardButton(engine_, "Close", root, Corner(Vec2(1.0f), Vec2(40.0f), Vec2(96.0f)), card, "Close");
  AddImage(Element(engine_, "Icon", close, Stretch(Vec2(22.0f))), Color::White(), "close", false);
  // Starts hidden, but the Refresh at the end of this method shows it at once if the card can
  // already be closed.
  close->SetActive(false);
  close_ = close;

  SceneObject* label =
      Element(engine_, "AdLabel", root, Corner(Vec2(0.0f, 1.0f), Vec2(40.0f), Vec2(84.0f, 48.0f)));
  AddImage(label, kAccent, kPanelSprite, false);
  AddText(engine_, "Text", label, Stretch(), "Ad", 32, kDarkText);
  adLabel_ = label;

  DW_TRACE("ads", "view card up {}", AdCardKindName(card.kind()));
  Refresh(card);
}

void UiAdView::RefreshCard(const AdCard& card) {
  if (card_.Get() != &card) return;  // a card this view never put up
  if (!cardShown()) return;          // its objects were taken away from outside
  Refresh(card);
  // Unattended: once the video has run the card goes as if the player had closed it. The card
  // calls this as the last thing of its update, so closing here is safe.
  if (closeFinishedCards_ && card.canClose()) card_->Close();
}

void UiAdView::Refresh(const AdCard& card) {
  // A card without a length counts as fully played, which also avoids dividing by zero. Otherwise
  // 1.5 seconds of 5 give 0.3, and time past the end stays at 1.
  const double length = card.length();
  const float played =
      length > 0.0 ? static_cast<float>(std::clamp(card.elapsed() / length, 0.0, 1.0)) : 1.0f;
  if (Text* t = countdown_.Get()) {
    int left = card.secondsLeft();
    t->text = left > 0 ? std::to_string(left) : std::string();
  }
  if (Image* fill = progress_.Get()) fill->fillAmount = played;
  if (Image* pulse = pulse_.Get()) {
    // One beat a second while playing; it rests once the video has run.
    float beat =
        card.canClose() ? 0.0f : static_cast<float>(std::sin(card.elapsed() * 2.0 * std::numbers::pi));
    // The beat runs from -1 to 1, so the scale swings between 0.85 and 1.15 and the alpha between
    // 0.5 and 1. At 0.25 seconds both peak; at rest they are 1 and 0.75.
    pulse->transform()->SetLocalScale(Vec3(1.0f + 0.15f * beat, 1.0f + 0.15f * beat, 1.0f));
    pulse->color.a = 0.75f + 0.25f * beat;
  }
  // Skip and Close are kept in opposite states, and SetActive is called only when the state has to
  // change, not on every refresh.
  if (SceneObject* close = close_.Get(); close && close->activeSelf() != card.canClose())
    close->SetActive(card.canClose());
  if (SceneObject* skip = skip_.Get(); skip && skip->activeSelf() == card.canClose())
    skip->SetActive(!card.canClose());
}

void UiAdView::CloseCard(const AdCard& card) {
  // A late close for an earlier card must not remove the one now up. With no card held the call
  // goes on, so objects left by a card that is already gone are still cleared.
  if (card_.Get() && card_.Get() != &card) return;
  DW_TRACE("ads", "view card down {}", AdCardKindName(card.kind()));
  RemoveCard();
}

void UiAdView::RemoveCard() {
  SceneObject* root = cardRoot_.Get();
  if (root) {
    // Everything under the root is the card's; the root and its canvas stay for the next one.
    std::vector<Transform*> children = root->transform()->children();
    // Loops over a copy of the child list, so destroying a child cannot disturb the iteration.
    for (Transform* child : children) engine_.Destroy(child->gameObject());
  }
  // Emptied here rather than left to the destruction, so cardShown is false as soon as this
  // returns.
  card_.Reset();
  backdrop_.Reset();
  video_.Reset();
  adLabel_.Reset();
  countdown_.Reset();
  pulse_.Reset();
  progress_.Reset();
  skip_.Reset();
  close_.Reset();
}

void UiAdView::ShowBanner(BannerSize size, BannerPosition position, const AdInfo& ad) {
  // Keeps it to one strip at a time; a repeated call replaces the banner with the new size,
  // position and ad.
  HideBanner();
  SceneObject* root = EnsureRoot(bannerRoot_, kBannerRootName, kBannerSortOrder);
  // Used for both anchors and the pivot, so the strip sits flush with the chosen screen edge at
  // offset zero.
  const float edge = position == BannerPosition::Top ? 1.0f : 0.0f;
  // A 320x50 banner becomes 960x150 canvas units. Zero or negative sizes are raised to 1 first,
  // giving 3 units instead of an empty or inverted rect.
  Vec2 units(static_cast<float>(std::max(size.width, 1)) * kUnitsPerDp,
             static_cast<float>(std::max(size.height, 1)) * kUnitsPerDp);
  SceneObject* strip = Element(engine_, "Banner", root,
                               {Vec2(0.5f, edge), Vec2(0.5f, edge), Vec2(0.5f, edge), Vec2(0.0f), units});
  AddImage(strip, kBannerColor, nullptr, true);
  SceneObject* mark =
      Element(engine_, "AdLabel", strip, Corner(Vec2(0.0f, 1.0f), Vec2(6.0f), Vec2(60.0f, 36.0f)));
  AddImage(mark, kAccent, kPanelSprite, false);
  AddText(engine_, "Text", mark, Stretch(), "Ad", 24, kDarkText);
  // The inset of 80 on each side clears the "Ad" mark, which ends 66 units in (6 of margin plus 60
  // of width).
  AddText(engine_, "Advertiser", strip, Stretch(Vec2(80.0f, 4.0f)), ad.adNetwork, 36, kDarkText);
  bannerStrip_ = strip;
  DW_TRACE("ads", "view banner up {}x{} {}", size.width, size.height,
           position == BannerPosition::Top ? "top" : "bottom");
}

void UiAdView::HideBanner() {
  // Calling this with no banner up is fine: nothing is destroyed or traced.
  if (SceneObject* strip = bannerStrip_.Get()) {
    engine_.Destroy(strip);
    DW_TRACE("ads", "view banner down");
  }
  bannerStrip_.Reset();
}

void UiAdView::Shutdown() {
  // The services may outlive this view by a moment while the engine tears down.
  if (services_) services_->SetAdView(nullptr);
  // Forgetting the services makes a second Shutdown do nothing.
  services_ = nullptr;
}

// Can be called again: an existing view is reused and attached to the given services. In that case
// closeFinishedCards is ignored, as it is only read when the view is created.
UiAdView& InstallUiAdView(Engine& engine, LocalServices& services, bool closeFinishedCards) {
  InstallUi(engine);
  UiAdView* view = engine.GetSystem<UiAdView>();
  if (!view) view = &engine.AddSystem<UiAdView>(SystemOrder::kUiAdView, engine, closeFinishedCards);
  view->Attach(services);
  return *view;
}

}  // namespace dw
