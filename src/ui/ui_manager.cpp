/*
 * Switches menus by calling Show on each set screen with the result of comparing it to the one
 * requested, so no current menu is stored.
 */
#include "ui/ui_manager.h"

namespace game {

namespace {
template <class Screen>
void ShowIf(const dw::Ref<Screen>& screen, bool value) {
  if (Screen* s = screen) s->Show(value);
}
}  // namespace

void UIManager::Awake() { ins = this; }

void UIManager::Start() { ShowUI(MenuUI::HomeUI); }

void UIManager::OnDestroy() {
  // Another manager may have put itself into `ins` since; the check keeps this one's destruction
  // from clearing that.
  if (ins.Get() == this) ins.Reset();
}

void UIManager::ShowUI(MenuUI menu) {
  // Activation and deactivation run inside Show, so this order decides which runs first.
  ShowIf(gamePlay, menu == MenuUI::GamePlay);
  ShowIf(homeUI, menu == MenuUI::HomeUI);
  ShowIf(loseUI, menu == MenuUI::LoseUI);
  ShowIf(winUI, menu == MenuUI::WinUI);
  ShowIf(winFullChapterUI, menu == MenuUI::WinFullChapterUI);
  ShowIf(tutorialsUI, menu == MenuUI::TutorialsUI);
  ShowIf(introUI, menu == MenuUI::IntroUI);
}

void UIManager::ShowUIValue(int menu) { ShowUI(static_cast<MenuUI>(menu)); }

}  // namespace game
