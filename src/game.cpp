#include "game.h"

#include "core/register_core_types.h"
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

}  // namespace game
