/*
 * Ends a won chapter in one pass: picks the win screen, leaves play, drops the map, then saves
 * progress; a missing menu manager or map does not stop the saving.
 */
#include "core/chapter_completion.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ui/ui_manager.h"

namespace game {

void CompleteChapter() {
  GameController* game = GameController::ins.Get();
  GameManager* manager = GameManager::ins.Get();
  if (!game || !manager) {
    dw::LogLine("CompleteChapter: no game controller or game manager; the chapter end is skipped");
    return;
  }
  const int chapters = static_cast<int>(manager->map.size());
  const int played = game->numLevel;
  const bool last = played + 1 == chapters;

  if (UIManager* ui = UIManager::ins.Get()) ui->ShowUI(last ? MenuUI::WinFullChapterUI : MenuUI::WinUI);
  else dw::LogLine("CompleteChapter: no menu manager to show the win screen");
  game->inGame = false;
  if (MapController* map = game->mapController.Get()) dw::Destroy(map->gameObject());

  // Read once, so both tests see the level before it is raised. With 3 chapters, winning 1 at
  // level 1 saves 2, while winning 2 at level 2 sets only LEVEL_END.
  const int unlocked = Prefs::LEVEL();
  if (unlocked + 1 == chapters && unlocked == played) Prefs::LEVEL_END(1);
  if (played == unlocked && unlocked < chapters - 1) Prefs::LEVEL(unlocked + 1);
}

}  // namespace game
