#pragma once
// ManagerAds: the one ad manager of the application (rewarded videos, interstitials, banner).

#include "platform/core/component.h"

namespace game {

class ManagerAds : public dw::Component {
  DW_COMPONENT(ManagerAds, dw::Component)
 public:
  /// The ad manager created last.
  static inline dw::Ref<ManagerAds> ins;

  /// Ads switched off: no ad is shown and every reward is granted at once.
  bool checkNotShowAds = false;

  template <class V>
  void Fields(V& v) {
    v("checkNotShowAds", checkNotShowAds);
  }

  void Awake() override;

  /// Asks the ad service for the banner (unless ads are switched off).
  void ShowBanner();
  /// Starts the in-game interstitial countdown; `timeInter` is accepted and not used.
  void CheckShowAds(float timeInter);
};

}  // namespace game
