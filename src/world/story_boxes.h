#pragma once
// The small scripted events of the chapters, each on a trigger volume: lights coming on one group
// after another, a lamp flickering after a greeting, a monster scene starting, a door closing
// behind the player, a glass pane the drone breaks and a chair sliding away.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "player/items.h"

namespace game {

class BoxActiveLight : public dw::Component {
  DW_COMPONENT(BoxActiveLight, dw::Component)
 public:
  /// The three groups of lights, switched on in order.
  std::vector<dw::Ref<dw::SceneObject>> light1;
  std::vector<dw::Ref<dw::SceneObject>> light2;
  std::vector<dw::Ref<dw::SceneObject>> light3;

  template <class V>
  void Fields(V& v) {
    v("light1", light1);
    v("light2", light2);
    v("light3", light3);
  }

  /// Switches the three groups on 1.5 s apart, without the hint.
  void SetActiveLightMap1();
  /// The player entering disarms the volume, shows the hint and switches the lights on.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine LightSequence();
};

class BoxCheckSoundPesko : public dw::Component {
  DW_COMPONENT(BoxCheckSoundPesko, dw::Component)
 public:
  /// The lamp that flickers and stays lit.
  dw::Ref<dw::SceneObject> lamp;

  template <class V>
  void Fields(V& v) {
    v("lamp", lamp);
  }

  /// The drone entering plays the greeting and makes the lamp flicker.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine Flicker();
};

class BoxCheckSetActiveQuillop : public dw::Component {
  DW_COMPONENT(BoxCheckSetActiveQuillop, dw::Component)
 public:
  /// The monster scene's animator, disabled until the player enters.
  dw::Ref<dw::Animator> animator;

  template <class V>
  void Fields(V& v) {
    v("animator", animator);
  }

  /// The player entering deactivates the volume and starts the monster scene.
  void OnTriggerEnter(dw::Collider& other) override;
};

class SetQuillop : public dw::Component {
  DW_COMPONENT(SetQuillop, dw::Component)
 public:
  /// What HideObj hides.
  dw::Ref<dw::SceneObject> parentObj;

  template <class V>
  void Fields(V& v) {
    v("parentObj", parentObj);
  }

  /// Deactivates parentObj.
  void HideObj();
};

class BoxCloseDoor : public Items {
  DW_COMPONENT(BoxCloseDoor, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }

  void MoveDoor() override;
  void MoveObj() override;
  /// The player entering closes the door behind them and disarms the volume.
  void OnTriggerEnter(dw::Collider& other) override;
};

class BoxColliderglass : public Items {
  DW_COMPONENT(BoxColliderglass, Items)
 public:
  /// The intact pane.
  dw::Ref<dw::SceneObject> glassFake;
  /// The pane made of loose fragments.
  dw::Ref<dw::SceneObject> glassReal;
  /// The fragments thrown by the break.
  std::vector<dw::Ref<dw::Rigidbody>> fragmentsGlass;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("glassFake", glassFake);
    v("glassReal", glassReal);
    v("fragmentsGlass", fragmentsGlass);
  }

  /// The drone entering breaks the pane: fragments thrown along its facing, gone 3 s later.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine VanishLater();
};

class BoxMoveChair : public dw::Component {
  DW_COMPONENT(BoxMoveChair, dw::Component)
 public:
  /// The chair's path, in local positions.
  std::vector<dw::Vec3> posMoveChair;
  /// The chair.
  dw::Ref<dw::Transform> chair;

  template <class V>
  void Fields(V& v) {
    v("posMoveChair", posMoveChair);
    v("chair", chair);
  }

  /// Every entry of a chair collider moves the chair along its path 4 s later.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine MoveLater();
};

}  // namespace game
