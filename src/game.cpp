/*
 * Fills the engine's registries by calling one function per game folder, and instantiates the
 * chapter templates for tools that need the maps present.
 */
#include "game.h"

#include "core/game_manager.h"
#include "core/register_core_types.h"
#include "platform/core/engine.h"
#include "player/register_player_types.h"
#include "services/register_services_types.h"
#include "ui/register_ui_types.h"
#include "world/register_world_types.h"

namespace game {

void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterPlayerTypes();
  RegisterWorldTypes();
  RegisterUiTypes();
  RegisterServicesTypes();
}

void CreateChapterMaps(dw::Engine& engine) {
  if (!GameManager::ins) return;
  // Chapters without a template are skipped; the quaternion is the identity, w first.
  for (const Map& chapter : GameManager::ins->map)
    if (chapter.mapTemplate) engine.Instantiate(*chapter.mapTemplate, dw::Vec3(0.0f), dw::Quat(1, 0, 0, 0));
}

}  // namespace game
