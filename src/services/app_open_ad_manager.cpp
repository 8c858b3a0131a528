/*
 * Cycles one app-open ad through loading, showing and replacement. A load answers later through a
 * callback that fills appOpenAd; ShowAppOpenAds subscribes to that ad's events and asks for the
 * show, and the closed and failed events drop the ad and load the next. The callbacks hold a Ref
 * to the manager and do nothing once it is gone.
 */
#include "services/app_open_ad_manager.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/services.h"

namespace game {

void AppOpenAdManager::Awake() { ins = this; }

void AppOpenAdManager::Start() {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  services->appOpenAds().Initialize(nullptr);
  LoadAd();
  stateToken_ = services->appOpenAds().appStateChanged.Add(
      [](dw::AppState state) { dw::Log("App State is {}", dw::AppStateName(state)); });
}

void AppOpenAdManager::OnDestroy() {
  // Zero means no listener was added, as when Start found no services.
  if (stateToken_ == 0) return;
  if (dw::Services* services = dw::Services::Current())
    services->appOpenAds().appStateChanged.Remove(stateToken_);
  stateToken_ = 0;
}

void AppOpenAdManager::Update() {
  if (dw::Input::GetKeyDown(dw::Key::L)) ShowAppOpenAds();
}

void AppOpenAdManager::LoadAd() {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  const std::string& unit =
      appOpenAdUnitID.empty() ? services->keys().appOpenAdUnit.reveal() : appOpenAdUnitID;
  dw::Ref<AppOpenAdManager> self = this;
  services->appOpenAds().Load(unit, dw::ScreenOrientation::Portrait, dw::AppOpenAdRequest{},
                              [self](std::shared_ptr<dw::AppOpenAd> ad, std::optional<std::string> error) {
                                AppOpenAdManager* m = self;
                                if (!m) return;
                                // A failed load is only logged and leaves appOpenAd as it was.
                                if (error || !ad) {
                                  dw::Log("Failed to load the ad. (reason: {})", error.value_or(""));
                                  return;
                                }
                                m->appOpenAd = std::move(ad);
                              });
}

void AppOpenAdManager::ShowAppOpenAds() {
  if (!appOpenAd || isShowingAd) return;
  // The show is asked once per ad; the presented event follows a frame later.
  if (asked_ == appOpenAd) return;
  // Sharing ownership also keeps the ad alive while its own closed or failed event runs, since
  // those handlers clear appOpenAd.
  asked_ = appOpenAd;
  dw::Ref<AppOpenAdManager> self = this;
  dw::AppOpenAd& ad = *appOpenAd;
  // The handlers go on before Show so no event is missed, and the check on asked_ keeps them from
  // being added twice to the same ad.
  ad.presented.Add([self] {
    if (AppOpenAdManager* m = self) m->HandlePresented();
  });
  ad.closed.Add([self] {
    if (AppOpenAdManager* m = self) m->HandleClosed();
  });
  ad.failedToPresent.Add([self](const std::string& error) {
    if (AppOpenAdManager* m = self) m->HandleFailedToPresent(error);
  });
  ad.impressionRecorded.Add([self] {
    if (AppOpenAdManager* m = self) m->HandleImpressionRecorded();
  });
  ad.paid.Add([self](const dw::AdValue& value) {
    if (AppOpenAdManager* m = self) m->HandlePaid(value);
  });
  ad.Show();
}

void AppOpenAdManager::HandlePresented() {
  dw::Log("Displayed app open ad");
  // Raised here and not at the request; between the two, asked_ is what blocks a second show.
  isShowingAd = true;
}

void AppOpenAdManager::HandleClosed() {
  dw::Log("Closed app open ad");
  // Dropped before the new load, so IsAdAvailable answers false until the next ad arrives.
  appOpenAd = nullptr;
  isShowingAd = false;
  LoadAd();
}

void AppOpenAdManager::HandleFailedToPresent(const std::string& error) {
  dw::Log("Failed to present the ad (reason: {})", error);
  // isShowingAd is left alone, because it is HandlePresented that raises it.
  appOpenAd = nullptr;
  LoadAd();
}

void AppOpenAdManager::HandleImpressionRecorded() { dw::Log("Recorded ad impression"); }

void AppOpenAdManager::HandlePaid(const dw::AdValue& value) {
  dw::Log("Received paid event. (currency: {}, value: {}", value.currencyCode, value.valueMicros);
}

}  // namespace game
