#include "world/fan.h"

#include "core/not_built_yet.h"

namespace game {

void Fan::SpawnWind() { NotBuiltYet("Fan.SpawnWind"); }

}  // namespace game
