#pragma once
// AppOpenAdManager: keeps one app-open ad loaded and shows it when the game starts.

#include "platform/core/component.h"

namespace game {

class AppOpenAdManager : public dw::Component {
  DW_COMPONENT(AppOpenAdManager, dw::Component)
 public:
  /// The app-open ad manager created last.
  static inline dw::Ref<AppOpenAdManager> ins;

  template <class V>
  void Fields(V&) {}

  void Awake() override;

  /// Shows the loaded app-open ad, if one is loaded and none is showing.
  void ShowAppOpenAds();
};

}  // namespace game
