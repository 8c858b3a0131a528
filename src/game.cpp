#include "game.h"

namespace game {

void RegisterGameTypes() {}

}  // namespace game
