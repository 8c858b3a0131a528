#include "player/register_player_types.h"

#include "platform/data/registry.h"
#include "player/fixed_touch_field.h"
#include "player/items.h"
#include "player/player_movement.h"
#include "player/selection_manager.h"
#include "player/set_cam_control.h"

namespace game {

void RegisterPlayerTypes() {
  dw::RegisterComponent<FixedTouchField>();
  dw::RegisterComponent<SetCamControl>();
  dw::RegisterComponent<PlayerMovement>();
  dw::RegisterComponent<SelectionManager>();
  dw::RegisterComponent<Items>();
}

}  // namespace game
