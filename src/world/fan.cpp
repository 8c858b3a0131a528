#include "world/fan.h"

#include "core/not_built_yet.h"
#include "platform/core/trace.h"

namespace game {

void Fan::SpawnWind() {
  DW_TRACE("story", "wind of {}", gameObject()->name());
  NotBuiltYet("Fan.SpawnWind");
}

}  // namespace game
