#pragma once
// ManagerAds: the one ad manager of the application (rewarded videos, interstitials, banner).
// Today it holds the ads switch; its operations are not built yet.

#include "platform/core/component.h"

namespace game {

class ManagerAds : public dw::Component {
  DW_COMPONENT(ManagerAds, dw::Component)
 public:
  /// The ad manager created last.
  static inline dw::Ref<ManagerAds> ins;

  /// Ads switched off: GameController::Start then asks for no banner and no app-open ad.
  bool checkNotShowAds = false;

  template <class V>
  void Fields(V& v) {
    v("checkNotShowAds", checkNotShowAds);
  }

  void Awake() override;

  /// The banner; not built yet (logs one line).
  void ShowBanner();
  /// The in-game interstitial countdown; not built yet (logs one line).
  void CheckShowAds(float timeInter);
};

}  // namespace game
