#include "world/register_world_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "world/box_check_morvik_drone.h"
#include "world/camera_shake.h"
#include "world/check_teleport_drone.h"
#include "world/drone_collider_ghost.h"
#include "world/drone_movement.h"
#include "world/enemy_controller.h"
#include "world/mini_game.h"
#include "world/monster_boxes.h"
#include "world/move_enemy.h"
#include "world/turtle_controller.h"

namespace game {

void RegisterWorldTypes() {
  dw::RegisterComponent<DroneMovement>();
  dw::RegisterComponent<CheckTeleportDrone>();
  dw::RegisterComponent<DroneColliderGhost>();
  dw::RegisterComponent<BoxCheckMorvikDrone>();
  dw::RegisterEnum<MonsterType>("MonsterType", {{"BIRDS", MonsterType::BIRDS},
                                                {"REDMONSTER", MonsterType::REDMONSTER},
                                                {"BLUEMONSTER", MonsterType::BLUEMONSTER},
                                                {"BRUMLO", MonsterType::BRUMLO},
                                                {"QUILLOP", MonsterType::QUILLOP},
                                                {"NONE", MonsterType::NONE}});
  dw::RegisterEnum<MonsterName>("MonsterName", {{"MOVE2POINT", MonsterName::MOVE2POINT},
                                                {"CHASE", MonsterName::CHASE},
                                                {"STANDSTILL", MonsterName::STANDSTILL},
                                                {"NONE", MonsterName::NONE}});
  dw::RegisterRecord<PointMove>("PointMove");
  dw::RegisterComponent<CameraShake>();
  dw::RegisterComponent<EnemyController>();
  dw::Methods::Add<EnemyController>("SetPosEnemy", &EnemyController::SetPosEnemy);
  dw::Methods::Add<EnemyController>("KillEndGame", &EnemyController::KillEndGame);
  dw::Methods::Add<CameraShake>("ShakeCamera", &CameraShake::ShakeCamera);
  dw::RegisterEnum<TypeBox>("TypeBox", {{"MOVE", TypeBox::MOVE}, {"ROTATION", TypeBox::ROTATION}});
  dw::RegisterComponent<MoveEnemy>();
  dw::RegisterComponent<ChangeTargetEnemy>();
  dw::RegisterComponent<BoxMoveEnemy>();
  dw::RegisterComponent<BoxRotAndMoveDoor>();
  dw::RegisterComponent<BoxCheckRewards>();
  dw::RegisterComponent<TurtleController>();
  dw::RegisterEnum<Rotation>("Rotation", {{"MOVEX", Rotation::MOVEX},
                                          {"MOVEY", Rotation::MOVEY},
                                          {"MOVEZ", Rotation::MOVEZ},
                                          {"NONE", Rotation::NONE}});
  dw::RegisterRecord<MiniGame>("MiniGame");
}

}  // namespace game
