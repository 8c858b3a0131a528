#include "services/manager_ads.h"

namespace game {

void ManagerAds::Awake() { ins = this; }

void ManagerAds::ShowBanner() {}

void ManagerAds::CheckShowAds(float) {}

}  // namespace game
