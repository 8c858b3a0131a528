#include "services/manager_ads.h"

#include <utility>

#include "core/not_built_yet.h"

namespace game {

void ManagerAds::Awake() { ins = this; }

void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
  OnCompleteRewardMethod = std::move(callback);
  NotBuiltYet("ManagerAds.ShowRewarded");
}

void ManagerAds::CompleteRewardedVideo(bool canAction) {
  if (!OnCompleteRewardMethod) return;
  // Cleared before the call, so a callback that asks for another video keeps its new one.
  std::function<void(bool)> callback = std::exchange(OnCompleteRewardMethod, nullptr);
  callback(canAction);
}

void ManagerAds::ShowInterstitial(std::function<void()> callback) {
  if (callback) callback();
}

void ManagerAds::ShowBanner() { NotBuiltYet("ManagerAds.ShowBanner"); }

void ManagerAds::CheckShowAds(float) { NotBuiltYet("ManagerAds.CheckShowAds"); }

}  // namespace game
