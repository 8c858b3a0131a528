#include "ui/settings_popup.h"

namespace game {

void SettingsPopup::SettingsMusic() {}
void SettingsPopup::SettingsSound() {}
void SettingsPopup::HideSettings() {}

}  // namespace game
