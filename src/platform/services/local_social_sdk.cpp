/*
 * Simulates a social SDK whose start-up takes a set latency and ends as the settings say. Init
 * moves the state from idle through initializing to initialized, or back to idle on failure, so a
 * later Init can try again. Callbacks to the game go through the hub's Deliver.
 */
#include "platform/services/local_social_sdk.h"

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/internal/local_hub.h"

namespace dw {

LocalSocialSdk::LocalSocialSdk(LocalHub& hub, SocialSettings settings) : hub_(hub), settings_(settings) {}

void LocalSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  // A repeated Init replaces the hide handler only when it brings one.
  if (onHideGame) onHideGame_ = std::move(onHideGame);
  if (initialized_ || initializing_) {
    if (onInitComplete) hub_.Deliver(std::move(onInitComplete));
    return;
  }
  initializing_ = true;
  DW_TRACE("services", "social init");
  hub_.After(settings_.initLatency, [this, onInitComplete = std::move(onInitComplete)] {
    // Both flags are settled before the completion is delivered; it carries no result, so callers
    // check IsInitialized().
    initializing_ = false;
    initialized_ = settings_.initSucceeds;
    DW_TRACE("services", "social init {}", initialized_ ? "done" : "failed");
    if (!initialized_) Log("social: the SDK could not start");
    hub_.Deliver([onInitComplete] {
      if (onInitComplete) onInitComplete();
    });
  });
}

void LocalSocialSdk::ActivateApp() {
  if (!initialized_) {
    Log("social: ActivateApp before the SDK is initialised; ignored");
    return;
  }
  ++activations_;
  DW_TRACE("services", "social app activated");
  Log("social: app activated");
}

void LocalSocialSdk::CoverGame(bool covered) {
  DW_TRACE("services", "social {} the game", covered ? "covers" : "uncovers");
  // The handler is looked up on delivery, not when CoverGame is called.
  hub_.Deliver([this, shown = !covered] {
    if (onHideGame_) onHideGame_(shown);
  });
}

}  // namespace dw
