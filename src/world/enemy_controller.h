#pragma once
// EnemyController: a map's monster. Every physics step it picks its target by its mode (a patrol
// path, the player, its own place), drives its agent's can-move flag and the "Run" parameter, and
// catches the player within 5 units: the player freezes, the kill camera takes over and shakes,
// the monster plays its kill animations for a time that depends on its kind, and the lose screen
// follows with the map deactivated.

#include <cstdint>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/nav/destination_follower.h"
#include "platform/nav/path_agent.h"
#include "world/camera_shake.h"

namespace game {

/// Kind of monster; selects the kill sequence.
enum class MonsterType : int32_t {
  BIRDS = 0,
  REDMONSTER = 1,
  BLUEMONSTER = 2,
  BRUMLO = 3,
  QUILLOP = 4,
  NONE = 5
};

/// Movement mode of a monster.
enum class MonsterName : int32_t { MOVE2POINT = 0, CHASE = 1, STANDSTILL = 2, NONE = 3 };

/// One patrol path: its waypoints in order (at least two when it is patrolled).
struct PointMove {
  std::vector<dw::Ref<dw::Transform>> point;

  template <class V>
  void Fields(V& v) {
    v("point", point);
  }
};

class EnemyController : public dw::Component {
  DW_COMPONENT(EnemyController, dw::Component)
 public:
  /// Hands the agent its target every frame.
  dw::Ref<dw::DestinationFollower> follower;
  /// Shaken at the start of the kill sequence.
  dw::Ref<CameraShake> cameraShake;
  /// The agent the monster walks with.
  dw::Ref<dw::PathAgent> agent;
  /// The patrol paths, used one after another.
  std::vector<PointMove> pointMoves;
  /// Movement mode.
  MonsterName monsterName = MonsterName::MOVE2POINT;
  /// Kind, for the kill sequence.
  MonsterType monsterType = MonsterType::BIRDS;
  /// States "Attack", "Kill", "Run"; boolean parameter "Run".
  dw::Ref<dw::Animator> anim;
  /// The kill-view camera.
  dw::Ref<dw::SceneObject> camEnemy;
  /// Index of the current waypoint in the current path.
  int indexMove = 0;
  /// Drives the agent's can-move flag and the "Run" parameter.
  bool canMove = false;
  /// Patrol direction: false towards higher indices, true towards lower.
  bool reverseMove = false;
  /// While true a patrolling monster neither advances along its path nor turns to the player.
  bool movePlayer = false;
  /// Blocks every catch: the monster has caught the player, or the chapter-ending lift runs.
  bool isEndGame = false;
  /// Which entry of pointMoves is patrolled.
  int indexCountMove = 0;

  template <class V>
  void Fields(V& v) {
    v("follower", follower);
    v("cameraShake", cameraShake);
    v("agent", agent);
    v("pointMoves", pointMoves);
    v("monsterName", monsterName);
    v("monsterType", monsterType);
    v("anim", anim);
    v("camEnemy", camEnemy);
    v("indexMove", indexMove);
    v("canMove", canMove);
    v("reverseMove", reverseMove);
    v("movePlayer", movePlayer);
    v("isEndGame", isEndGame);
    v("indexCountMove", indexCountMove);
  }

  /// Activation reset: direction, stage and waypoint back to the start, kill camera off, agent on.
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

  /// The first target by mode: waypoint indexMove of path indexCountMove, the player, or itself.
  void SetTargetStarGame();
  /// The mode logic and the catch test of one physics step.
  void ChangeTarget();
  /// Relocation to the next stage: onto the first point of the old path, then on along the new.
  void SetPosEnemy();
  /// The catch: freezes the player, shows the kill camera and starts the kill sequence.
  void KillEndGame();
  /// Re-enables the monster 0.5 s after a relocation.
  dw::Routine IeWaitMovePath();
  /// The kill sequence of this kind, ending on the lose screen.
  dw::Routine IeEndGame();

  /// Waypoint `i` of path `k`, or null when the paths do not hold it.
  dw::Transform* Waypoint(int k, int i) const;
  /// The transform the follower leads the agent to (null when it has none).
  dw::Transform* target() const;
  /// Makes `t` the follower's target.
  void SetTarget(dw::Transform* t);

 private:
  void ReplaceLostTarget();
  void EndGame();
};

}  // namespace game
