/*
 * Makes the world's components, enums, records and named methods known to the platform's
 * registries. RegisterWorldTypes is the entry point: it registers the drone, monster, puzzle and
 * map types itself and calls two file-local helpers, the turtle one midway and the story one at
 * the end. Components are passed by type alone, while enums, records and methods also carry a
 * string that has to be kept in step by hand. A type or method added to the world needs its own
 * line here to be registered with the rest.
 */
#include "world/register_world_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "world/box_check_morvik_drone.h"
#include "world/box_rotation_camera.h"
#include "world/camera_shake.h"
#include "world/check_teleport_drone.h"
#include "world/drone_collider_ghost.h"
#include "world/drone_movement.h"
#include "world/end_game_boxes.h"
#include "world/enemy_controller.h"
#include "world/fan.h"
#include "world/hazards.h"
#include "world/mini_game.h"
#include "world/mini_game_change_color.h"
#include "world/monster_boxes.h"
#include "world/move_enemy.h"
#include "world/set_dressing.h"
#include "world/speech.h"
#include "world/story_boxes.h"
#include "world/turtle_controller.h"

namespace game {

namespace {
/// The hint, story trigger and camera cut types.
void RegisterStoryTypes();
/// The boss, its animation events and its trigger volumes.
void RegisterTurtleTypes();
}  // namespace

void RegisterWorldTypes() {
  // A component is given as a template argument with no name beside it, so its header has to be
  // included above.
  dw::RegisterComponent<DroneMovement>();
  dw::RegisterComponent<CheckTeleportDrone>();
  dw::RegisterComponent<DroneColliderGhost>();
  dw::RegisterComponent<BoxCheckMorvikDrone>();
  // Text and enumerator are paired by hand: "BRUMLO" yields value 3 because the header gives
  // BRUMLO that number. A new kind needs a pair here as well as an entry in the enum.
  dw::RegisterEnum<MonsterType>("MonsterType", {{"BIRDS", MonsterType::BIRDS},
                                                {"REDMONSTER", MonsterType::REDMONSTER},
                                                {"BLUEMONSTER", MonsterType::BLUEMONSTER},
                                                {"BRUMLO", MonsterType::BRUMLO},
                                                {"QUILLOP", MonsterType::QUILLOP},
                                                {"NONE", MonsterType::NONE}});
  // NONE is 3 here but 5 in MonsterType, so a name has a value only within its own enum.
  dw::RegisterEnum<MonsterName>("MonsterName", {{"MOVE2POINT", MonsterName::MOVE2POINT},
                                                {"CHASE", MonsterName::CHASE},
                                                {"STANDSTILL", MonsterName::STANDSTILL},
                                                {"NONE", MonsterName::NONE}});
  // PointMove is a plain struct with a Fields method, not a component, so it goes in as a record;
  // EnemyController holds a list of them in pointMoves.
  dw::RegisterRecord<PointMove>("PointMove");
  dw::RegisterComponent<CameraShake>();
  dw::RegisterComponent<EnemyController>();
  // Of the monster's methods, these two get a name here; both return void and take no arguments,
  // and its coroutines have no entry. ChangeTargetEnemy calls SetPosEnemy directly and does not go
  // through this one.
  dw::Methods::Add<EnemyController>("SetPosEnemy", &EnemyController::SetPosEnemy);
  dw::Methods::Add<EnemyController>("KillEndGame", &EnemyController::KillEndGame);
  dw::Methods::Add<CameraShake>("ShakeCamera", &CameraShake::ShakeCamera);
  // BoxRotAndMoveDoor keeps this enum in its typeBox field, where MOVE is 0 and also the default.
  dw::RegisterEnum<TypeBox>("TypeBox", {{"MOVE", TypeBox::MOVE}, {"ROTATION", TypeBox::ROTATION}});
  dw::RegisterComponent<MoveEnemy>();
  dw::RegisterComponent<ChangeTargetEnemy>();
  dw::RegisterComponent<BoxMoveEnemy>();
  dw::RegisterComponent<BoxRotAndMoveDoor>();
  dw::RegisterComponent<BoxCheckRewards>();
  dw::RegisterComponent<TurtleController>();
  // TurtleController itself is registered just above; the helper adds its methods and the types
  // that go with it.
  RegisterTurtleTypes();
  // MiniGame stores this enum in rotations, so the enum and the record below together describe one
  // puzzle.
  dw::RegisterEnum<Rotation>("Rotation", {{"MOVEX", Rotation::MOVEX},
                                          {"MOVEY", Rotation::MOVEY},
                                          {"MOVEZ", Rotation::MOVEZ},
                                          {"NONE", Rotation::NONE}});
  dw::RegisterRecord<MiniGame>("MiniGame");
  // Its press handlers override virtual methods of Items and get no method entry in this file.
  dw::RegisterComponent<MiniGameChangeColor>();
  dw::RegisterComponent<BoxCheckMoveEvelator>();
  dw::RegisterComponent<BoxCheckEndGame>();
  dw::RegisterComponent<BoxAddParentPlayer>();
  dw::RegisterComponent<RunSpeedBirds>();
  // Each switch re-arms the other through GetComponent on these exact types, so the two belong in
  // the registry as a pair.
  dw::RegisterComponent<SwitchMoveCorridor1>();
  dw::RegisterComponent<SwitchMoveCorridor2>();
  dw::RegisterComponent<RoadNN>();
  dw::RegisterComponent<ChangeLampMove>();
  dw::RegisterComponent<TiviFlickers>();
  dw::RegisterComponent<LEDNode>();
  dw::RegisterComponent<ScrollTexture>();
  // Of the five components just above, these two also get a method entry.
  dw::Methods::Add<RoadNN>("NhapNhayMesh", &RoadNN::NhapNhayMesh);
  dw::Methods::Add<ChangeLampMove>("ChangeLamp", &ChangeLampMove::ChangeLamp);
  RegisterStoryTypes();
}

namespace {
// Unnamed namespaces in one source file are the same namespace, so this reopened one defines the
// function declared above RegisterWorldTypes.
void RegisterStoryTypes() {
  // Each string repeats its enumerator letter for letter, odd spellings included. Changing a
  // string alone would still compile, but anything that refers to the old text would no longer
  // match.
  dw::RegisterEnum<Speech>(
      "Speech",
      {{"NONE", Speech::NONE},
       {"TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample",
        Speech::TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample},
       {"TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING",
        Speech::TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING},
       {"TEXT_SPEECH_THISPLACENEEDSTOBECLEANED", Speech::TEXT_SPEECH_THISPLACENEEDSTOBECLEANED},
       {"TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE", Speech::TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE},
       {"TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE", Speech::TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE},
       {"TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR",
        Speech::TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR},
       {"TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE",
        Speech::TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE},
       {"TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT", Speech::TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT},
       {"TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL",
        Speech::TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL},
       {"TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO",
        Speech::TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO},
       {"TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT",
        Speech::TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT},
       {"TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR",
        Speech::TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR},
       {"TEXT_SPEECH_CANNONANDROCKET", Speech::TEXT_SPEECH_CANNONANDROCKET}});
  dw::RegisterComponent<BoxDisplaySpeech>();
  dw::RegisterComponent<BoxActiveLight>();
  dw::Methods::Add<BoxActiveLight>("SetActiveLightMap1", &BoxActiveLight::SetActiveLightMap1);
  dw::RegisterComponent<BoxCheckSoundPesko>();
  dw::RegisterComponent<BoxCheckSetActiveQuillop>();
  dw::RegisterComponent<SetQuillop>();
  dw::Methods::Add<SetQuillop>("HideObj", &SetQuillop::HideObj);
  dw::RegisterComponent<BoxCloseDoor>();
  dw::RegisterComponent<BoxColliderglass>();
  dw::RegisterComponent<BoxMoveChair>();
  // Fan refers to FanAddForce through a field, so the wind volume's type is registered along with
  // the fan's.
  dw::RegisterComponent<FanAddForce>();
  dw::RegisterComponent<Fan>();
  dw::RegisterEnum<RotationCam>("RotationCam", {{"NONE", RotationCam::NONE},
                                                {"Cam1Map2", RotationCam::Cam1Map2},
                                                {"Cam2Map2", RotationCam::Cam2Map2}});
  dw::RegisterComponent<BoxRotationCamera>();
  // Renaming the method in its class breaks the build here, through the member pointer; the string
  // beside it does not, and has to be changed by hand.
  dw::Methods::Add<BoxRotationCamera>("ChangeCam", &BoxRotationCamera::ChangeCam);
}
}  // namespace

namespace {
void RegisterTurtleTypes() {
  dw::RegisterRecord<ListCanon>("ListCanon");
  dw::Methods::Add<TurtleController>("AttackPlayer", &TurtleController::AttackPlayer);
  dw::Methods::Add<TurtleController>("StopAttackPlayer", &TurtleController::StopAttackPlayer);
  dw::Methods::Add<TurtleController>("AttackCanon", &TurtleController::AttackCanon);
  dw::RegisterComponent<SetTurtle>();
  // Some of these thirteen names differ by a single word, such as SetFalseAttackTongue and
  // SetFalseAttackNotTongue. Swapping two strings still compiles and binds each name to the other
  // method, so check string and member pointer as a pair.
  dw::Methods::Add<SetTurtle>("IdleTurtle", &SetTurtle::IdleTurtle);
  dw::Methods::Add<SetTurtle>("TTLookAtPlayer", &SetTurtle::TTLookAtPlayer);
  dw::Methods::Add<SetTurtle>("SetBoxTongueFalse", &SetTurtle::SetBoxTongueFalse);
  dw::Methods::Add<SetTurtle>("SetBoxTongueTrue", &SetTurtle::SetBoxTongueTrue);
  dw::Methods::Add<SetTurtle>("SetActiveCanon", &SetTurtle::SetActiveCanon);
  dw::Methods::Add<SetTurtle>("SetFalseAttackTongue", &SetTurtle::SetFalseAttackTongue);
  dw::Methods::Add<SetTurtle>("SetFalseAttackNotTongue", &SetTurtle::SetFalseAttackNotTongue);
  dw::Methods::Add<SetTurtle>("SetFalseAttackCanon", &SetTurtle::SetFalseAttackCanon);
  dw::Methods::Add<SetTurtle>("SetLookPlayerTrue", &SetTurtle::SetLookPlayerTrue);
  dw::Methods::Add<SetTurtle>("AudioStep1", &SetTurtle::AudioStep1);
  dw::Methods::Add<SetTurtle>("AudioStep2", &SetTurtle::AudioStep2);
  dw::Methods::Add<SetTurtle>("AudioTongue", &SetTurtle::AudioTongue);
  dw::Methods::Add<SetTurtle>("AttackTongue", &SetTurtle::AttackTongue);
  dw::RegisterComponent<TongueTurtle>();
  dw::Methods::Add<TongueTurtle>("LoseGame", &TongueTurtle::LoseGame);
  dw::RegisterComponent<BoxDiePlayerTurtle>();
  dw::Methods::Add<BoxDiePlayerTurtle>("DiePlayer", &BoxDiePlayerTurtle::DiePlayer);
  // BoxAttackTurtle, like ColliderRocket at the end, is registered as a component only, with no
  // method entry here.
  dw::RegisterComponent<BoxAttackTurtle>();
  dw::RegisterComponent<BoxSetActiveTurtle>();
  dw::Methods::Add<BoxSetActiveTurtle>("Wake", &BoxSetActiveTurtle::Wake);
  dw::RegisterComponent<ColliderRocket>();
}
}  // namespace

}  // namespace game
