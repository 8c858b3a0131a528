#pragma once
// Map hazards: a trigger that makes the chapter's monster run faster and the pair of switches
// that swap a corridor, with the player inside, between two places.

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "world/enemy_controller.h"

namespace game {

class RunSpeedBirds : public dw::Component {
  DW_COMPONENT(RunSpeedBirds, dw::Component)
 public:
  /// The map's monster, taken one second after activation.
  dw::Ref<EnemyController> enemyController;

  template <class V>
  void Fields(V& v) {
    v("enemyController", enemyController);
  }

  /// Takes the map's monster one second later.
  void OnEnable() override;
  /// Any collider makes the taken, active monster run at speed 20; the trigger then goes.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine TakeMonster();
};

class SwitchMoveCorridor2;

class SwitchMoveCorridor1 : public dw::Component {
  DW_COMPONENT(SwitchMoveCorridor1, dw::Component)
 public:
  /// True once crossed (cleared when the other switch is crossed).
  bool isTriggered = false;
  /// The corridor that moves.
  dw::Ref<dw::SceneObject> corridor;
  /// The player (when empty, the entering "player" itself).
  dw::Ref<dw::SceneObject> player;
  /// The other switch of the pair.
  dw::Ref<dw::SceneObject> switch2;
  /// Where the corridor goes (local position and Euler angles).
  dw::Vec3 corridorPosition{12.4f, 111.6f, -77.9f};
  dw::Vec3 corridorAngles{0.0f, 0.0f, 0.0f};

  template <class V>
  void Fields(V& v) {
    v("isTriggered", isTriggered);
    v("corridor", corridor);
    v("player", player);
    v("switch2", switch2);
    v("corridorPosition", corridorPosition);
    v("corridorAngles", corridorAngles);
  }

  /// The player ("player") crossing moves the corridor here with the player inside.
  void OnTriggerEnter(dw::Collider& other) override;
};

class SwitchMoveCorridor2 : public dw::Component {
  DW_COMPONENT(SwitchMoveCorridor2, dw::Component)
 public:
  /// True once crossed (cleared when the other switch is crossed).
  bool isTriggered = false;
  /// The corridor that moves.
  dw::Ref<dw::SceneObject> corridor;
  /// The player (when empty, the entering "player" itself).
  dw::Ref<dw::SceneObject> player;
  /// The other switch of the pair.
  dw::Ref<dw::SceneObject> switch1;
  /// Where the corridor goes (local position and Euler angles).
  dw::Vec3 corridorPosition{78.086f, 204.56f, -50.707f};
  dw::Vec3 corridorAngles{0.0f, -90.0f, 0.0f};

  template <class V>
  void Fields(V& v) {
    v("isTriggered", isTriggered);
    v("corridor", corridor);
    v("player", player);
    v("switch1", switch1);
    v("corridorPosition", corridorPosition);
    v("corridorAngles", corridorAngles);
  }

  /// The player ("player") crossing moves the corridor here and lets the player go.
  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
