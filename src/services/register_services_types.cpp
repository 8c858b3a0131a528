/*
 * Makes the service components known to the platform's registries, along with the text names of
 * some of their methods and of two enums. Everything happens in one pass of a single function: a
 * component's type is registered first, then its methods that can be found by name, and each enum
 * goes just ahead of a component.
 */
#include "services/register_services_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "services/app_open_ad_manager.h"
#include "services/attribution_manager.h"
#include "services/config_remote.h"
#include "services/init_analytics.h"
#include "services/manager_ads.h"
#include "services/pre_log_analytics.h"

namespace game {

void RegisterServicesTypes() {
  // ManagerAds exposes bannerPosition through its Fields, so the enum's text names are set up
  // before that component. A new enumerator has no name until a pair is added here.
  dw::RegisterEnum<dw::BannerPosition>(
      "BannerPosition", {{"Top", dw::BannerPosition::Top}, {"Bottom", dw::BannerPosition::Bottom}});
  dw::RegisterComponent<ManagerAds>();
  // The text is independent of the member pointer: renaming the C++ method leaves the registered
  // name as it was, and changing the text breaks whatever looks it up by the old one.
  dw::Methods::Add<ManagerAds>("CompleteRewardedVideo", &ManagerAds::CompleteRewardedVideo);
  dw::Methods::Add<ManagerAds>("ShowBanner", &ManagerAds::ShowBanner);
  dw::Methods::Add<ManagerAds>("CheckShowAds", &ManagerAds::CheckShowAds);
  dw::RegisterComponent<AppOpenAdManager>();
  dw::Methods::Add<AppOpenAdManager>("ShowAppOpenAds", &AppOpenAdManager::ShowAppOpenAds);

  dw::RegisterEnum<dw::DependencyStatus>("DependencyStatus",
                                         {{"Available", dw::DependencyStatus::Available},
                                          {"Disabled", dw::DependencyStatus::Disabled},
                                          {"Invalid", dw::DependencyStatus::Invalid},
                                          {"Missing", dw::DependencyStatus::Missing},
                                          {"PermissionDenied", dw::DependencyStatus::PermissionDenied},
                                          {"UpdateRequired", dw::DependencyStatus::UpdateRequired},
                                          {"Updating", dw::DependencyStatus::Updating},
                                          {"Other", dw::DependencyStatus::Other}});
  dw::RegisterComponent<InitAnalytics>();
  dw::Methods::Add<InitAnalytics>("InitCallback", &InitAnalytics::InitCallback);
  dw::Methods::Add<InitAnalytics>("OnHideGame", &InitAnalytics::OnHideGame);
  dw::RegisterComponent<ConfigRemote>();
  dw::Methods::Add<ConfigRemote>("FetchDataAsync", &ConfigRemote::FetchDataAsync);
  dw::Methods::Add<ConfigRemote>("ReadValue", &ConfigRemote::ReadValue);
  dw::RegisterComponent<AttributionManager>();
  // With no fields or methods to offer, only the type itself is registered.
  dw::RegisterComponent<PreLogAnalytics>();
}

}  // namespace game
