/*
 * Starts chapter idChapter from its list entry; the counters are filled last because
 * UpdateItemFirst needs the numLevel the controller holds once the chapter has started.
 */
#include "ui/choose_chapter.h"

#include "core/game_controller.h"
#include "ui/result_screen.h"
#include "ui/ui_manager.h"

namespace game {

void ChooseChapter::PlayChapter() {
  ResultClick();
  UIManager* manager = UIManager::ins;
  if (manager) manager->ShowUI(MenuUI::GamePlay);
  GameController* controller = GameController::ins;
  if (controller) controller->PlayChapter(idChapter);
  if (manager && controller)
    if (GamePlayUI* hud = manager->gamePlay) hud->UpdateItemFirst(controller->numLevel);
}

}  // namespace game
