#include "services/register_services_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "services/app_open_ad_manager.h"
#include "services/manager_ads.h"

namespace game {

void RegisterServicesTypes() {
  dw::RegisterEnum<dw::BannerPosition>(
      "BannerPosition", {{"Top", dw::BannerPosition::Top}, {"Bottom", dw::BannerPosition::Bottom}});
  dw::RegisterComponent<ManagerAds>();
  dw::Methods::Add<ManagerAds>("CompleteRewardedVideo", &ManagerAds::CompleteRewardedVideo);
  dw::Methods::Add<ManagerAds>("ShowBanner", &ManagerAds::ShowBanner);
  dw::Methods::Add<ManagerAds>("CheckShowAds", &ManagerAds::CheckShowAds);
  dw::RegisterComponent<AppOpenAdManager>();
  dw::Methods::Add<AppOpenAdManager>("ShowAppOpenAds", &AppOpenAdManager::ShowAppOpenAds);
}

}  // namespace game
