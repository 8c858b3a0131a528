#include "services/app_open_ad_manager.h"

namespace game {

void AppOpenAdManager::Awake() { ins = this; }

void AppOpenAdManager::ShowAppOpenAds() {}

}  // namespace game
