/*
 * Keeps at most one of its popups shown by passing each a yes or no.
 */
#include "ui/popup_manager.h"

namespace game {

namespace {
template <class Popup>
void ShowIf(const dw::Ref<Popup>& popup, bool value) {
  if (Popup* p = popup) p->Show(value);
}
}  // namespace

void PopupManager::Awake() { ins = this; }

void PopupManager::OnDestroy() {
  // Clears ins only if it still points here, so a newer manager stays registered.
  if (ins.Get() == this) ins.Reset();
}

void PopupManager::ShowPopup(PopupUI menu) {
  ShowIf(pausePopup, menu == PopupUI::Pause);
  ShowIf(itemRewardsPopup, menu == PopupUI::ItemRewards);
  ShowIf(settingsPopup, menu == PopupUI::Settings);
}

void PopupManager::ShowPopupValue(int menu) { ShowPopup(static_cast<PopupUI>(menu)); }

}  // namespace game
