#pragma once
// PopupManager: switches the popups over the menus, independently of the menu shown.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "ui/item_rewards_popup.h"
#include "ui/pause_popup.h"
#include "ui/screen_ids.h"
#include "ui/settings_popup.h"

namespace game {

class PopupManager : public dw::Component {
  DW_COMPONENT(PopupManager, dw::Component)
 public:
  /// The popup manager of the scene, set on creation; reads null when there is none.
  static inline dw::Ref<PopupManager> ins;

  dw::Ref<PausePopup> pausePopup;
  dw::Ref<ItemRewardsPopup> itemRewardsPopup;
  dw::Ref<SettingsPopup> settingsPopup;

  template <class V>
  void Fields(V& v) {
    v("pausePopup", pausePopup);
    v("itemRewardsPopup", itemRewardsPopup);
    v("settingsPopup", settingsPopup);
  }

  /// Shows exactly `menu` and hides the two other popups, calling Show on pausePopup,
  /// itemRewardsPopup and settingsPopup in that order. None and QuitGame hide all three. The
  /// menu shown is left as it is. An empty popup field is skipped.
  void ShowPopup(PopupUI menu);
  /// ShowPopup by the popup's number, for scene bindings; a number that names no popup hides all.
  void ShowPopupValue(int menu);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
