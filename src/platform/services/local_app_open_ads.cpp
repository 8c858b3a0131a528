/*
 * Simulates app-open ads: a load waits out the configured latency on the hub, then answers with an
 * ad object or an error text, and showing that object opens a card through the hub. Load answers
 * and ad events reach the game through hub_.Deliver, not by a direct call from here. The service
 * and its ads share one settings object, so a fill changed after a load still decides whether an
 * ad already loaded can be presented.
 */
#include "platform/services/local_app_open_ads.h"

#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/internal/local_hub.h"

namespace dw {

const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

// Has to be owned by a shared_ptr, as Load does with make_shared, because Show calls
// shared_from_this to keep the ad alive in its callbacks.
class LocalAppOpenAds::Ad final : public AppOpenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(LocalHub& hub, std::shared_ptr<AppOpenAdSettings> settings, std::string network, AdValue value)
      : hub_(hub),
        settings_(std::move(settings)),
        network_(std::move(network)),
        value_(std::move(value)),
        loadedAt_(hub.now()) {}

  // Looks at the ad's own state only; Show can still refuse because of another card or the
  // ShowFail setting. At exactly 14400 seconds the ad already counts as expired.
  bool CanShow() const override { return !shown_ && hub_.now() - loadedAt_ < kExpirySeconds; }

  void Show() override {
    // The first obstacle found gives the message, and an empty string means there is none.
    std::string why;
    if (shown_) why = "The ad has already been shown.";
    else if (hub_.now() - loadedAt_ >= kExpirySeconds) why = "The ad has expired.";
    else if (hub_.cardOnScreen()) why = "Another full-screen ad is on screen.";
    else if (settings_->fill == AdFill::ShowFail) why = "The ad could not be presented.";
    // A refusal leaves shown_ unset, so an ad turned away by another card can be tried again until
    // it expires.
    if (!why.empty()) {
      DW_TRACE("ads", "app-open failed to present: {}", why);
      hub_.Deliver([self = shared_from_this(), why] { self->failedToPresent.Raise(why); });
      return;
    }
    shown_ = true;
    DW_TRACE("ads", "app-open show {}", network_);
    AdCard::Hooks hooks;
    // The card keeps the ad alive until it closes, even if the game lets go of it.
    hooks.closed = [self = shared_from_this()](bool) {
      DW_TRACE("ads", "app-open closed");
      self->hub_.Deliver([self] { self->closed.Raise(); });
    };
    hub_.OpenCard(AdCardKind::AppOpen, settings_->length, network_, std::move(hooks));
    DW_TRACE("ads", "app-open paid {} {}", value_.currencyCode, value_.valueMicros);
    // One delivery raises all three, so handlers see presented, then the impression, then the
    // payment.
    hub_.Deliver([self = shared_from_this()] {
      self->presented.Raise();
      self->impressionRecorded.Raise();
      self->paid.Raise(self->value_);
    });
  }

 private:
  LocalHub& hub_;
  std::shared_ptr<AppOpenAdSettings> settings_;
  std::string network_;
  AdValue value_;
  double loadedAt_;
  bool shown_ = false;
};

LocalAppOpenAds::LocalAppOpenAds(LocalHub& hub, AppOpenAdSettings settings)
    : hub_(hub), settings_(std::make_shared<AppOpenAdSettings>(settings)) {}

LocalAppOpenAds::~LocalAppOpenAds() = default;

void LocalAppOpenAds::Initialize(std::function<void()> onComplete) {
  if (!initialized_) DW_TRACE("ads", "app-open init");
  initialized_ = true;
  // A repeated call is answered too; only the trace line is limited to the first.
  if (onComplete) hub_.Deliver(std::move(onComplete));
}

void LocalAppOpenAds::Load(const std::string& adUnitId, ScreenOrientation orientation,
                           const AppOpenAdRequest& /*request*/, LoadCallback onLoaded) {
  DW_TRACE("ads", "app-open load {}", orientation == ScreenOrientation::Portrait ? "portrait" : "landscape");
  auto answer = [this, onLoaded = std::move(onLoaded)](std::shared_ptr<AppOpenAd> ad,
                                                       std::optional<std::string> error) {
    if (error) DW_TRACE("ads", "app-open load failed: {}", *error);
    else DW_TRACE("ads", "app-open loaded");
    if (onLoaded)
      hub_.Deliver([onLoaded, ad = std::move(ad), error = std::move(error)] { onLoaded(ad, error); });
  };
  if (adUnitId.empty()) {
    answer(nullptr, std::string("No ad unit was given (appOpenAdUnit in the service keys file)."));
    return;
  }
  // Network state and fill are read after the wait, so a change made while the load is pending
  // decides its result.
  hub_.After(settings_->loadLatency, [this, answer = std::move(answer)]() mutable {
    if (!hub_.online()) return answer(nullptr, std::string("No internet connection."));
    if (settings_->fill == AdFill::NoFill) return answer(nullptr, std::string("No fill."));
    if (settings_->fill == AdFill::Fail)
      return answer(nullptr, std::string("Network error: the ad server did not answer."));
    Random& random = hub_.random();
    // With a range of 2 to 10 and a draw of 0.5 the eCPM is 6 dollars, which gives 6000 micros, or
    // 0.006 dollars for this one impression.
    double ecpm =
        settings_->ecpm.low + (settings_->ecpm.high - settings_->ecpm.low) * random.NextFloat(0.0f, 1.0f);
    // Paid value in micros of a dollar: eCPM / 1000 impressions * 1e6.
    AdValue value{"USD", static_cast<int64_t>(std::llround(ecpm * 1000.0)), "estimated"};
    answer(std::make_shared<Ad>(hub_, settings_, "HouseAds", value), std::nullopt);
  });
}

void LocalAppOpenAds::ApplicationPause(bool paused) {
  AppState state = paused ? AppState::Background : AppState::Foreground;
  DW_TRACE("ads", "app-open app state {}", AppStateName(state));
  hub_.Deliver([this, state] { appStateChanged.Raise(state); });
}

}  // namespace dw
