/*
 * Starts analytics and the social SDK side by side at creation; neither waits for the other. The
 * social SDK's callbacks then report the app opened and stop and restore game time.
 */
#include "services/init_analytics.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/services.h"

namespace game {

void InitAnalytics::Awake() {
  dw::Services* services = dw::Services::Current();
  if (!services) {
    dw::Log("InitAnalytics: no analytics service installed");
    return;
  }
  // The check captures the service and not the component, so the service must outlive the check.
  dw::AnalyticsService* analytics = &services->analytics();
  // Runs on the service's worker thread: no scene object may be touched here.
  analytics->CheckAndFixDependencies([analytics](dw::DependencyStatus status) {
    analytics->SetAnalyticsCollectionEnabled(true);
    if (status != dw::DependencyStatus::Available)
      dw::Log("Could not resolve all analytics dependencies: {}", dw::DependencyStatusName(status));
  });

  dw::SocialSdk& social = services->social();
  // An SDK that is already running is only told that the app is active; Init is not asked again.
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  dw::Ref<InitAnalytics> self = this;
  social.Init(
      [self] {
        if (InitAnalytics* me = self) me->InitCallback();
      },
      [self](bool isGameShown) {
        if (InitAnalytics* me = self) me->OnHideGame(isGameShown);
      });
}

void InitAnalytics::InitCallback() {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  dw::SocialSdk& social = services->social();
  // Asked again here because the callback alone does not prove that the start succeeded.
  if (social.IsInitialized()) social.ActivateApp();
  else dw::Log("Failed to Initialize the social SDK");
}

void InitAnalytics::OnHideGame(bool isGameShown) {
  if (!isGameShown) {
    // Covered twice at scale 0.5, it keeps 0.5 both times, and showing the game gives 0.5 back.
    if (!covered_) timeScaleBeforeCover_ = dw::Time::timeScale;
    covered_ = true;
    dw::Time::timeScale = 0.0f;
    return;
  }
  if (!covered_) return;
  covered_ = false;
  dw::Time::timeScale = timeScaleBeforeCover_;
}

}  // namespace game
