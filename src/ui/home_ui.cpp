#include "ui/home_ui.h"

#include "core/not_built_yet.h"

namespace game {

void HomeUI::PlayGame() { NotBuiltYet("HomeUI.PlayGame"); }
void HomeUI::BtnShowChapters() { NotBuiltYet("HomeUI.BtnShowChapters"); }
void HomeUI::BtnHideChapters() { NotBuiltYet("HomeUI.BtnHideChapters"); }
void HomeUI::BtnShowSettings() { NotBuiltYet("HomeUI.BtnShowSettings"); }
void HomeUI::BtnHideSettings() { NotBuiltYet("HomeUI.BtnHideSettings"); }
void HomeUI::ShowSettings() { NotBuiltYet("HomeUI.ShowSettings"); }
void HomeUI::ShowQuitGame() { NotBuiltYet("HomeUI.ShowQuitGame"); }
void HomeUI::HideQuitGame() { NotBuiltYet("HomeUI.HideQuitGame"); }
void HomeUI::QuitGame() { NotBuiltYet("HomeUI.QuitGame"); }
void HomeUI::SpawnChapter() { NotBuiltYet("HomeUI.SpawnChapter"); }
void HomeUI::UpdateSettingsSound() { NotBuiltYet("HomeUI.UpdateSettingsSound"); }

}  // namespace game
