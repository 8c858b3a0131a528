#include "services/manager_ads.h"

#include "core/not_built_yet.h"

namespace game {

void ManagerAds::Awake() { ins = this; }

void ManagerAds::ShowBanner() { NotBuiltYet("ManagerAds.ShowBanner"); }

void ManagerAds::CheckShowAds(float) { NotBuiltYet("ManagerAds.CheckShowAds"); }

}  // namespace game
