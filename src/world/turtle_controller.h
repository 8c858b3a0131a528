#pragma once
// The boss of the third chapter: TurtleController faces the player and attacks in a fixed rhythm,
// answering a rocket hit by wrecking the cannon that fired; SetTurtle takes the events of the
// boss's animations; the trigger volumes around it kill, wake the boss, start and suspend the
// rhythm, and push the trolley.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/spline_follower.h"

namespace game {

/// One cannon: its intact and wrecked versions and the wreck's pieces.
struct ListCanon {
  dw::Ref<dw::SceneObject> canonOld;
  dw::Ref<dw::SceneObject> canonNew;
  std::vector<dw::Ref<dw::Rigidbody>> rbCanon;

  template <class V>
  void Fields(V& v) {
    v("canonOld", canonOld);
    v("canonNew", canonNew);
    v("rbCanon", rbCanon);
  }
};

class TurtleController : public dw::Component {
  DW_COMPONENT(TurtleController, dw::Component)
 public:
  /// Index into listCanon of the cannon the next counterattack aims at.
  int idCanon = 0;
  /// The boss's animator (bools AttackNotTongue, AttackTongue, AttackCanon, AttackFoot, Run).
  dw::Ref<dw::Animator> animator;
  /// While set the boss turns to face the player every frame.
  bool lookAtPlayer = false;
  /// The rhythm goes on only while set.
  bool checkAttackPlayer = true;
  /// The cannons.
  std::vector<ListCanon> listCanon;
  /// The player's position at the latest AttackNotTongue step.
  dw::Vec3 posPlayer{0.0f};
  /// Where the cannon under counterattack stood.
  dw::Vec3 posCanon{0.0f};
  /// The projectile.
  dw::TemplateRef bulletTemplate;
  /// Where projectiles appear.
  dw::Ref<dw::Transform> posBulletSpawn;
  /// The two impact effects.
  dw::TemplateRef vfx;
  dw::TemplateRef vfx1;
  /// A camera view of the boss, switched off on every activation.
  dw::Ref<dw::SceneObject> camTurtle;
  /// The attack rhythm, made on each activation and kept for suspend and resume.
  dw::Routine attackRoutine;
  /// 0 selects AttackNotTongue next, 1 AttackTongue.
  int checkStageAttack = 0;

  template <class V>
  void Fields(V& v) {
    v("idCanon", idCanon);
    v("animator", animator);
    v("lookAtPlayer", lookAtPlayer);
    v("checkAttackPlayer", checkAttackPlayer);
    v("listCanon", listCanon);
    v("posPlayer", posPlayer);
    v("posCanon", posCanon);
    v("bulletTemplate", bulletTemplate);
    v("posBulletSpawn", posBulletSpawn);
    v("vfx", vfx);
    v("vfx1", vfx1);
    v("camTurtle", camTurtle);
    v("checkStageAttack", checkStageAttack);
  }

  /// Makes a fresh rhythm, turns the boss to (0, 90, 0) and switches camTurtle off.
  void OnEnable() override;
  /// Faces the player while lookAtPlayer.
  void Update() override;
  /// Starts or resumes the stored rhythm; does nothing while it already runs.
  void AttackPlayer();
  /// Suspends the rhythm where it waits.
  void StopAttackPlayer();
  /// Starts the counterattack on cannon idCanon.
  void AttackCanon();
  /// The attack rhythm.
  dw::Routine IEAttackPlayer();
  /// The counterattack on cannon `id`.
  dw::Routine IEAttackCanon(int id);

 private:
  void RaiseStageFlag();
};

class SetTurtle : public dw::Component {
  DW_COMPONENT(SetTurtle, dw::Component)
 public:
  /// The boss's brain.
  dw::Ref<TurtleController> turtleController;
  /// The boss's animator.
  dw::Ref<dw::Animator> animator;
  /// Set once TTLookAtPlayer has run since the model became active.
  bool checkLookAt = false;
  /// The projectile.
  dw::TemplateRef bulletTemplate;
  /// Where projectiles appear.
  dw::Ref<dw::Transform> posBulletSpawn;
  /// The tongue's collider.
  dw::Ref<dw::BoxCollider> tongueTurtle;
  /// The two impact effects.
  dw::TemplateRef vfx;
  dw::TemplateRef vfx1;
  /// The cannons' interactive parts.
  std::vector<dw::Ref<dw::SceneObject>> canon;
  /// Optional mark put where a spit at the player will land, from its launch until it lands.
  dw::TemplateRef landingMark;

  template <class V>
  void Fields(V& v) {
    v("turtleController", turtleController);
    v("animator", animator);
    v("checkLookAt", checkLookAt);
    v("bulletTemplate", bulletTemplate);
    v("posBulletSpawn", posBulletSpawn);
    v("tongueTurtle", tongueTurtle);
    v("vfx", vfx);
    v("vfx1", vfx1);
    v("canon", canon);
    v("landingMark", landingMark);
  }

  void OnEnable() override;
  /// Clears lookAtPlayer, sets checkAttackPlayer and untags the cannons.
  void OnDisable() override;
  /// Raises "Run".
  void IdleTurtle();
  /// The first time after activation starts the rhythm; faces the player.
  void TTLookAtPlayer();
  void SetBoxTongueFalse();
  void SetBoxTongueTrue();
  /// Makes the cannons usable.
  void SetActiveCanon();
  void SetFalseAttackTongue();
  void SetFalseAttackNotTongue();
  void SetFalseAttackCanon();
  void SetLookPlayerTrue();
  void AudioStep1();
  void AudioStep2();
  void AudioTongue();
  /// Throws a projectile at the recorded player position, marking the spot with landingMark
  /// until it lands.
  void AttackTongue();
};

class TongueTurtle : public dw::Component {
  DW_COMPONENT(TongueTurtle, dw::Component)
 public:
  /// Set by the first catch, never cleared.
  bool checkLose = false;

  template <class V>
  void Fields(V& v) {
    v("checkLose", checkLose);
  }

  /// The first player touch runs the tongue's kill.
  void OnTriggerEnter(dw::Collider& other) override;
  /// Starts the tongue's kill.
  void LoseGame();

 private:
  dw::Routine IeLoseGame();
};

class BoxDiePlayerTurtle : public dw::Component {
  DW_COMPONENT(BoxDiePlayerTurtle, dw::Component)
 public:
  /// The boss.
  dw::Ref<TurtleController> enemyTurtle;
  /// The kill-view camera.
  dw::Ref<dw::SceneObject> cam;

  template <class V>
  void Fields(V& v) {
    v("enemyTurtle", enemyTurtle);
    v("cam", cam);
  }

  /// The player entering runs the foot kill.
  void OnTriggerEnter(dw::Collider& other) override;
  /// Starts the foot kill.
  void DiePlayer();

 private:
  dw::Routine IeDiePlayer();
};

class BoxAttackTurtle : public dw::Component {
  DW_COMPONENT(BoxAttackTurtle, dw::Component)
 public:
  /// The boss.
  dw::Ref<TurtleController> turtleController;
  /// True on the arena entry, false on the exit.
  bool checkAttack = true;
  /// The paired trigger armed by this one.
  dw::Ref<dw::SceneObject> boxCheck;

  template <class V>
  void Fields(V& v) {
    v("turtleController", turtleController);
    v("checkAttack", checkAttack);
    v("boxCheck", boxCheck);
  }

  /// The player entering starts (entry) or suspends (exit) the rhythm and the boss music.
  void OnTriggerEnter(dw::Collider& other) override;
};

class BoxSetActiveTurtle : public dw::Component {
  DW_COMPONENT(BoxSetActiveTurtle, dw::Component)
 public:
  /// The boss.
  dw::Ref<dw::SceneObject> turtle;
  /// The arena trigger.
  dw::Ref<dw::SceneObject> boxAttack;

  template <class V>
  void Fields(V& v) {
    v("turtle", turtle);
    v("boxAttack", boxAttack);
  }

  /// The player entering wakes the boss (Wake).
  void OnTriggerEnter(dw::Collider& other) override;
  /// Activates the boss and the arena trigger, disarms this volume and starts the boss music.
  void Wake();
};

class ColliderRocket : public dw::Component {
  DW_COMPONENT(ColliderRocket, dw::Component)
 public:
  /// Carries the trolley along its rails.
  dw::Ref<dw::SplineFollower> splineFollower;
  /// The drone-upgrade pickup.
  dw::Ref<dw::SceneObject> updateDrone;
  /// Shows the hint and the pickup when set.
  bool checkText = false;

  template <class V>
  void Fields(V& v) {
    v("splineFollower", splineFollower);
    v("updateDrone", updateDrone);
    v("checkText", checkText);
  }

  /// The drone entering sets the trolley rolling.
  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
