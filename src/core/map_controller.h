#pragma once
// MapController: the directory of one chapter map (its places, actors, puzzles and reward
// objects) and a few map-level behaviours: the chapter-2 opening sequence, the boss music when
// a boss map becomes active, the clean-up when the map stops being active, the revive resets,
// and the completion of the colour puzzle with its sliding doors.

#include <vector>

#include "core/map_records.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "world/enemy_controller.h"
#include "world/mini_game.h"
#include "world/turtle_controller.h"

namespace game {

class MapController : public dw::Component {
  DW_COMPONENT(MapController, dw::Component)
 public:
  /// The map controller created last.
  static inline dw::Ref<MapController> ins;

  /// The map's chasing monster.
  dw::Ref<EnemyController> enemyController;
  /// The map's boss; empty on maps without one.
  dw::Ref<TurtleController> turtleController;
  /// The map's puzzles; index = puzzle number.
  std::vector<MiniGame> miniGames;
  /// Reward conditions.
  std::vector<ItemCondition> itemCondition;
  /// Drone teleport points; index = locationTeleport.
  std::vector<dw::Ref<dw::Transform>> pointSpawnDrone;
  /// Revive spawn groups; index = GameController::vtSpawnAgain.
  std::vector<SpawnAgain> spawnAgains;
  /// Where the player is created at chapter start.
  dw::Ref<dw::Transform> spawnPlayer;
  /// End position used by the chapter-ending elevator.
  dw::Ref<dw::Transform> endPlayer;
  /// Current drone teleport index.
  int locationTeleport = 0;
  /// Toys the toy door asks for; the denominator of the toy counter.
  int toysMax = 0;
  /// Where the drone is created at chapter start and revive.
  dw::Ref<dw::Transform> posDrone;
  /// The elevator car of chapter 1.
  dw::Ref<dw::Transform> elevatorMap1;
  /// The two states of the colour-code hint.
  std::vector<dw::Ref<dw::SceneObject>> imgChangeColorPre;
  /// Digits of the colour code entered so far.
  int countMiniGame = 0;
  /// The chapter monster's old look (chapter-2 map only).
  dw::Ref<dw::SceneObject> morvikOld;
  /// Objects a loss deactivates and a revive brings back.
  std::vector<dw::Ref<dw::SceneObject>> setActiveTrueObj;
  /// End-of-chapter object used by the chapter-ending elevator.
  dw::Ref<dw::SceneObject> objEndGame;
  /// Objects destroyed whenever the map stops being active.
  std::vector<dw::Ref<dw::SceneObject>> removeObj;
  /// The toy counter text (an object with a 3D text); empty on maps without one.
  dw::Ref<dw::SceneObject> toys;

  template <class V>
  void Fields(V& v) {
    v("enemyController", enemyController);
    v("turtleController", turtleController);
    v("miniGames", miniGames);
    v("itemCondition", itemCondition);
    v("pointSpawnDrone", pointSpawnDrone);
    v("spawnAgains", spawnAgains);
    v("spawnPlayer", spawnPlayer);
    v("endPlayer", endPlayer);
    v("locationTeleport", locationTeleport);
    v("toysMax", toysMax);
    v("posDrone", posDrone);
    v("elevatorMap1", elevatorMap1);
    v("imgChangeColorPre", imgChangeColorPre);
    v("countMiniGame", countMiniGame);
    v("morvikOld", morvikOld);
    v("setActiveTrueObj", setActiveTrueObj);
    v("objEndGame", objEndGame);
    v("removeObj", removeObj);
    v("toys", toys);
  }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  /// Revive reset of chapter 1: spawn groups 0 and 1 bring back setActiveTrueObj.
  void ResetMap1();
  /// Revive reset of chapter 2: spawn groups 0 to 2 bring back setActiveTrueObj.
  void ResetMap2();
  /// Revive reset of chapter 3: spawn group 0 turns the view to yaw 90.
  void ResetMap3();
  /// Completes puzzle `sttMiniGame` once every one of its items is solved: final colours, green
  /// glow, items used up, reward granted, door sound, doors slide apart. Otherwise nothing.
  void ChangeColorMap1(int sttMiniGame);
  /// Slides puzzle `sttMi`'s two leaves apart by its `rotation` along its axis, in 2 s.
  void MovePosition(int sttMi);
  /// Swings puzzle `sttMi`'s two leaves to +/- its `rotation` degrees about its axis, in 1.5 s.
  void MoveRotation(int sttMi);
  /// Moves the chapter-1 elevator car down into place (`checkClick`), and puts it there at once
  /// on every chapter after the first.
  void MoveElevatorMap1(bool checkClick);

 private:
  dw::Routine SetActiveMorvikMap2();
  void SetActiveTrueObjects();
  void StopElevatorAnimations();
};

}  // namespace game
