#include "player/register_player_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "player/box_speed_player.h"
#include "player/dead_zone.h"
#include "player/fixed_touch_field.h"
#include "player/game_joystick.h"
#include "player/items.h"
#include "player/player_movement.h"
#include "player/selection_manager.h"
#include "player/set_cam_control.h"
#include "player/spawn_again_player.h"

namespace game {

void RegisterPlayerTypes() {
  dw::RegisterComponent<FixedTouchField>();
  dw::RegisterComponent<GameJoystick>();
  dw::RegisterComponent<SetCamControl>();
  dw::Methods::Add<SetCamControl>("PlayerRotation", &SetCamControl::PlayerRotation);
  dw::Methods::Add<SetCamControl>("SetCamTargetTrue", &SetCamControl::SetCamTargetTrue);
  dw::Methods::Add<SetCamControl>("SetCamTargetFalse", &SetCamControl::SetCamTargetFalse);
  dw::RegisterComponent<PlayerMovement>();
  dw::Methods::Add<PlayerMovement>("Jump", &PlayerMovement::Jump);
  dw::RegisterComponent<DeadZone>();
  dw::RegisterComponent<SpawnAgainPlayer>();
  dw::RegisterComponent<BoxSpeedPlayer>();
  dw::RegisterComponent<SelectionManager>();
  dw::RegisterComponent<Items>();
}

}  // namespace game
