#pragma once
// AppOpenAdManager: the app-open ad, shown when the game starts.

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

  /// Shows the app-open ad; not built yet (logs one line).
  void ShowAppOpenAds();
};

}  // namespace game
