/*
 * Runs the home screen, where one of the main, quit, chapter and settings panels is shown at a
 * time. OnEnable returns to the main panel and swaps the in-game music for the menu's; the button
 * handlers then exchange panels through Swap. Play leads to the tutorial screen until the intro
 * flag is set, and after that starts the game and fills the HUD's counters. Opening the chapter
 * list refreshes its locks from the saved level.
 */
#include "ui/home_ui.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "ui/popup_manager.h"
#include "ui/result_screen.h"
#include "ui/ui_helpers.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kSpeedPlayer = 15.0f;
constexpr float kFirstSensitivity = 0.5f;
constexpr float kShowRewardsDelay = 0.1f;

// Call it after the controller has started a chapter, since numLevel decides which counters are
// shown.
void UpdateHudFirstItem() {
  UIManager* manager = UIManager::ins;
  GameController* controller = GameController::ins;
  if (!manager || !controller) return;
  if (GamePlayUI* hud = manager->gamePlay) hud->UpdateItemFirst(controller->numLevel);
}

void Swap(const dw::Ref<dw::SceneObject>& off, const dw::Ref<dw::SceneObject>& on) {
  SetActiveIf(off, false);
  SetActiveIf(on, true);
}
}  // namespace

void HomeUI::Start() { UpdateSettingsSound(); }

void HomeUI::OnEnable() {
  SetActiveIf(mainHome, true);
  SetActiveIf(mainQuit, false);
  SetActiveIf(mainChapters, false);
  SetActiveIf(mainSettings, false);
  SetActiveIf(homeStage, true);
  if (AudioManager* audio = AudioManager::ins) {
    if (audio->sourceBackGroundIngame) audio->StopBackGroundIngame();
    if (audio->sourceBackGround) audio->PlayBackGround();
  }
  StartRoutine(IeShowRewards());
  ShowLight();
  if (dw::Canvas* c = canvas) c->renderMode = dw::RenderMode::ScreenSpaceOverlay;
}

void HomeUI::OnDisable() { SetActiveIf(homeStage, false); }

dw::Routine HomeUI::IeShowRewards() {
  co_await dw::Wait(kShowRewardsDelay);
  if (GameController* controller = GameController::ins) controller->showRewards = true;
}

void HomeUI::UpdateSettingsSound() {
  // Writes the default sensitivity on the first launch only, so a value the player chose later
  // survives. The base speed below is set on each start; GamePlayUI doubles it for a boost.
  if (Prefs::FIRSTGAME() == 0) {
    Prefs::FIRSTGAME(1);
    Prefs::SAVESENDITIVITY(kFirstSensitivity);
  }
  if (GameController* controller = GameController::ins) controller->speedPlayer = kSpeedPlayer;
}

void HomeUI::BtnPlay() {
  if (Prefs::SAVE_INTROGAME() != 0) {
    PlayGame();
    return;
  }
  ResultClick();
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::TutorialsUI);
}

void HomeUI::PlayGame() {
  ResultClick();
  if (GameController* controller = GameController::ins) controller->PlayGame();
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::GamePlay);
  UpdateHudFirstItem();
}

void HomeUI::BtnShowChapters() {
  ResultClick();
  Swap(mainHome, mainChapters);
  SpawnChapter();
}

void HomeUI::BtnHideChapters() {
  ResultClick();
  Swap(mainChapters, mainHome);
}

void HomeUI::BtnShowSettings() {
  ResultClick();
  Swap(mainHome, mainSettings);
}

void HomeUI::BtnHideSettings() {
  ResultClick();
  Swap(mainSettings, mainHome);
}

void HomeUI::ShowSettings() {
  ResultClick();
  if (PopupManager* popups = PopupManager::ins) popups->ShowPopup(PopupUI::Settings);
}

void HomeUI::ShowQuitGame() {
  ResultClick();
  Swap(mainHome, mainQuit);
}

void HomeUI::HideQuitGame() {
  ResultClick();
  Swap(mainQuit, mainHome);
}

void HomeUI::QuitGame() {
  dw::LogLine("quit from the home screen");
  dw::Engine::Get().Quit();
}

// Locks every entry, then unlocks 0 up to the saved level: with level 1 and three entries, 0 and 1
// open and 2 stays locked. A level above 2 returns early and leaves the entries as they are.
void HomeUI::SpawnChapter() {
  const int level = Prefs::LEVEL();
  if (level > 2) return;
  auto setEntry = [](ChooseChapter& entry, bool unlocked) {
    if (auto* button = entry.gameObject()->GetComponent<dw::Button>()) button->SetEnabled(unlocked);
    SetActiveIf(entry.imgLock, !unlocked);
  };
  for (size_t i = 0; i < chooseChapter.size(); ++i) {
    ChooseChapter* entry = chooseChapter[i];
    if (!entry) continue;
    // The list position becomes the chapter index that ChooseChapter::PlayChapter passes on, so
    // the order of the entries matters.
    entry->idChapter = static_cast<int>(i);
    setEntry(*entry, false);
  }
  for (int i = 0; i <= level && i < static_cast<int>(chooseChapter.size()); ++i)
    if (ChooseChapter* entry = chooseChapter[static_cast<size_t>(i)]) setEntry(*entry, true);
}

}  // namespace game
