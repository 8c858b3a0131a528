/*
 * Runs one ad from Begin to its close, advanced by Update each frame and by the player's Close,
 * Skip and Click. Close and Skip both end in End, which tells the view, destroys the scene object
 * and reports to the service last. Hooks can call back into the card, so state changes before they
 * run.
 */
#include "platform/services/ad_card.h"

#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/method_registry.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/registry.h"
#include "platform/services/register_services_types.h"

namespace dw {

const char* AdCardKindName(AdCardKind kind) {
  switch (kind) {
    case AdCardKind::Rewarded: return "rewarded";
    case AdCardKind::Interstitial: return "interstitial";
    case AdCardKind::AppOpen: return "app-open";
  }
  return "?";
}

void AdCard::Begin(AdCardKind kind, double length, std::string advertiser, Hooks hooks, AdView* view) {
  kind_ = kind;
  // A negative length becomes 0; such a card still opens and finishes in its first Update.
  length_ = std::max(0.0, length);
  elapsed_ = 0.0;
  advertiser_ = std::move(advertiser);
  hooks_ = std::move(hooks);
  view_ = view;
  state_ = AdCardState::Playing;
  DW_TRACE("ads", "card open {} {:.1f}s", AdCardKindName(kind_), length_);
  if (view_) view_->OpenCard(*this);
}

// Rounds up: with length 5 and 2.3 played it gives 3, and 1 stays up through the last second.
int AdCard::secondsLeft() const {
  if (state_ != AdCardState::Playing) return 0;
  // 1e-9 keeps a countdown that lands exactly on a whole second from showing one more.
  return static_cast<int>(std::ceil(length_ - elapsed_ - 1e-9));
}

void AdCard::Update() {
  if (state_ == AdCardState::Playing) {
    elapsed_ += Time::unscaledDeltaTime;
    if (elapsed_ + 1e-9 >= length_) Finish();
  }
  // Tested afresh, not as an else, so a card without a view closes in the frame it finishes.
  if (state_ == AdCardState::Finished && !view_) {
    End(true);
    return;
  }
  // The finished hook may have closed the card during this call, hence the state check.
  if (state_ != AdCardState::Closed && view_) view_->RefreshCard(*this);
}

void AdCard::Finish() {
  elapsed_ = length_;
  state_ = AdCardState::Finished;
  DW_TRACE("ads", "card finished {}", AdCardKindName(kind_));
  // Emptied before the call, so it cannot run twice, and the running function survives End
  // clearing hooks_.
  if (auto finished = std::exchange(hooks_.finished, nullptr)) finished();
}

void AdCard::Close() {
  if (state_ == AdCardState::Playing) {
    Log("AdCard: Close while the {} ad still plays ({} s left); Skip closes it early", AdCardKindName(kind_),
        secondsLeft());
    return;
  }
  if (state_ == AdCardState::Finished) End(true);
}

void AdCard::Skip() {
  if (state_ == AdCardState::Closed) return;
  if (state_ == AdCardState::Playing) DW_TRACE("ads", "card skipped {}", AdCardKindName(kind_));
  // The argument is worked out before End changes the state, so skipping a finished card still
  // counts as watched.
  End(state_ == AdCardState::Finished);
}

void AdCard::Click() {
  if (state_ == AdCardState::Closed) return;
  DW_TRACE("ads", "card clicked {}", AdCardKindName(kind_));
  if (hooks_.clicked) hooks_.clicked();
}

void AdCard::End(bool watched) {
  // Set first so that OnDestroy, set off by the Destroy below, finds the card closed and does not
  // report again.
  state_ = AdCardState::Closed;
  DW_TRACE("ads", "card closed {}", AdCardKindName(kind_));
  if (view_) view_->CloseCard(*this);
  // Moved to a local so that the call after Destroy touches no member.
  auto closed = std::exchange(hooks_.closed, nullptr);
  hooks_ = {};
  if (gameObject()) Destroy(gameObject());
  if (closed) closed(watched);
}

void AdCard::OnDestroy() {
  // Destroyed from outside (shutdown, or game code): the service must still hear the close.
  if (state_ != AdCardState::Closed) {
    state_ = AdCardState::Closed;
    if (view_) view_->CloseCard(*this);
    auto closed = std::exchange(hooks_.closed, nullptr);
    hooks_ = {};
    if (closed) closed(false);
  }
}

void RegisterServicesTypes() {
  RegisterComponent<AdCard>();
  Methods::Add<AdCard>("Close", &AdCard::Close);
  Methods::Add<AdCard>("Skip", &AdCard::Skip);
  Methods::Add<AdCard>("Click", &AdCard::Click);
}

}  // namespace dw
