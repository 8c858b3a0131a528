#include "game.h"

#include "core/register_core_types.h"
#include "ui/register_menu_types.h"

namespace game {

void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterMenuTypes();
}

}  // namespace game
