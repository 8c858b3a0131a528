#include "ui/settings_popup.h"

#include "core/not_built_yet.h"

namespace game {

void SettingsPopup::SettingsMusic() { NotBuiltYet("SettingsPopup.SettingsMusic"); }
void SettingsPopup::SettingsSound() { NotBuiltYet("SettingsPopup.SettingsSound"); }
void SettingsPopup::HideSettings() { NotBuiltYet("SettingsPopup.HideSettings"); }

}  // namespace game
