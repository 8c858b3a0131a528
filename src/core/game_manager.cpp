/*
 * Keeps toy counts in two places: a stored total in SAVE_TOYS and a count per toy kind in
 * dataItemFutile. A pickup raises both, while UpdateItemFutile copies the per-kind counts into
 * GameController for its readers.
 */
#include "core/game_manager.h"

#include "core/game_controller.h"
#include "core/game_settings.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "core/toy_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "ui/ui_manager.h"

namespace game {

void GameManager::Awake() { ins = this; }

void GameManager::Start() {
  dw::Time::targetFrameRate = 60;
  // Replaces the rate set above with the player's stored frame cap.
  GameSettings::ApplyDisplay();
}

void GameManager::Update() {
  if (dw::Input::GetKeyDown(dw::Key::K)) Prefs::LEVEL(Prefs::LEVEL() + 1);
  if (dw::Input::GetKeyDown(dw::Key::C)) dw::LogLine(dw::Engine::applicationVersion);
}

void GameManager::ItemFutile(int number) {
  Prefs::SAVE_TOYS(Prefs::SAVE_TOYS() + 1);
  dataItemFutile[static_cast<size_t>(number)].number += 1;
  UIManager::ins->gamePlay->ControlItemFutileFly(number);
  MapController* current = GameController::ins->mapController;
  // The total was raised above, so the text already includes this toy.
  if (current->toys && Prefs::SAVE_TOYS() < current->toysMax)
    SetToyCounterText(*current->toys, ToyCounterText(Prefs::SAVE_TOYS(), current->toysMax));
}

void GameManager::UpdateItemFutile() {
  std::vector<game::ItemFutile>& mirror = GameController::ins->itemFutiles;
  // The mirror is indexed unchecked and must have at least as many entries as dataItemFutile.
  for (size_t i = 0; i < dataItemFutile.size(); ++i) mirror[i].number = dataItemFutile[i].number;
}

}  // namespace game
