#include "ui/home_ui.h"

namespace game {

void HomeUI::PlayGame() {}
void HomeUI::BtnShowChapters() {}
void HomeUI::BtnHideChapters() {}
void HomeUI::BtnShowSettings() {}
void HomeUI::BtnHideSettings() {}
void HomeUI::ShowSettings() {}
void HomeUI::ShowQuitGame() {}
void HomeUI::HideQuitGame() {}
void HomeUI::QuitGame() {}
void HomeUI::SpawnChapter() {}
void HomeUI::UpdateSettingsSound() {}

}  // namespace game
