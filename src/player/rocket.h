#pragma once
// Rocket: a rocket launcher of the boss room. Used while rockets are carried it fires one at the
// boss: the boss's attack rhythm pauses, the rocket hops onto its hit point and explodes, and the
// rocket objective goes down. While hits remain the boss answers 2 s later by wrecking this
// launcher; the last hit breaks the boss apart and shows its key card. Each launcher fires once.

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "player/items.h"
#include "world/turtle_controller.h"

namespace game {

class Rocket : public Items {
  DW_COMPONENT(Rocket, Items)
 public:
  /// The flying rocket.
  dw::Ref<dw::Transform> bullet;
  /// The launch flash.
  dw::Ref<dw::SceneObject> vfxExplosion;
  /// The hit point on the boss, a sibling of bullet; shown as the hit effect.
  dw::Ref<dw::Transform> targetBullet;
  /// The boss.
  dw::Ref<TurtleController> turtleController;
  /// The broken boss, shown after the last hit.
  dw::Ref<dw::SceneObject> turtleBreak;
  /// Pieces of the broken boss, thrown apart after the last hit.
  std::vector<dw::Ref<dw::Rigidbody>> rbTurtle;
  /// The boss's kill zone, hidden after the last hit.
  dw::Ref<dw::SceneObject> boxdiePlayer;
  /// The key card the beaten boss leaves.
  dw::Ref<dw::SceneObject> keyCardTurtle;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("bullet", bullet);
    v("vfxExplosion", vfxExplosion);
    v("targetBullet", targetBullet);
    v("turtleController", turtleController);
    v("turtleBreak", turtleBreak);
    v("rbTurtle", rbTurtle);
    v("boxdiePlayer", boxdiePlayer);
    v("keyCardTurtle", keyCardTurtle);
  }

  /// Starts IEHitRocketMap3.
  void ReleaseRocket() override;
  /// The launch: "NotOpenDoorKey" and nothing else without a rocket carried; otherwise the
  /// boss's rhythm pauses, one rocket is spent and fired at targetBullet over timeMove seconds,
  /// and targetBullet is hidden again timeMove + 3.5 s after the launch.
  dw::Routine IEHitRocketMap3();

 private:
  /// The rocket explodes on the boss: the objective down by one, then the counterattack 2 s
  /// later, or the boss's end when no hit remains.
  void Hit();
  /// Two seconds after a hit that left the boss standing: its counterattack on this launcher.
  dw::Routine IeCounterattack();
};

}  // namespace game
