#include "game.h"

#include "ui/register_menu_types.h"

namespace game {

void RegisterGameTypes() {
  RegisterMenuTypes();
}

}  // namespace game
