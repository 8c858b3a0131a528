#include "services/app_open_ad_manager.h"

#include "core/not_built_yet.h"

namespace game {

void AppOpenAdManager::Awake() { ins = this; }

void AppOpenAdManager::ShowAppOpenAds() { NotBuiltYet("AppOpenAdManager.ShowAppOpenAds"); }

}  // namespace game
