#include "world/register_world_types.h"

#include "platform/data/registry.h"
#include "world/drone_movement.h"
#include "world/enemy_controller.h"
#include "world/mini_game.h"
#include "world/turtle_controller.h"

namespace game {

void RegisterWorldTypes() {
  dw::RegisterComponent<DroneMovement>();
  dw::RegisterComponent<EnemyController>();
  dw::RegisterComponent<TurtleController>();
  dw::RegisterEnum<Rotation>("Rotation", {{"MOVEX", Rotation::MOVEX},
                                          {"MOVEY", Rotation::MOVEY},
                                          {"MOVEZ", Rotation::MOVEZ},
                                          {"NONE", Rotation::NONE}});
  dw::RegisterRecord<MiniGame>("MiniGame");
}

}  // namespace game
