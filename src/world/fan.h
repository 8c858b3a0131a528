#pragma once
// The chapter-two fan and the wind volume it drives. Their wind cycle comes later; for now they
// carry their settings so the camera cut can start the fan.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"

namespace game {

class FanAddForce : public dw::Component {
  DW_COMPONENT(FanAddForce, dw::Component)
 public:
  /// True while the wind sound of the fan is playing.
  bool checkSoundFan = false;

  template <class V>
  void Fields(V& v) {
    v("checkSoundFan", checkSoundFan);
  }
};

class Fan : public dw::Component {
  DW_COMPONENT(Fan, dw::Component)
 public:
  /// The wind volume pushing whoever stands in it.
  dw::Ref<FanAddForce> fanAddForce;
  /// The wind effect shown while the fan blows.
  dw::Ref<dw::SceneObject> vfxWind;
  /// The wind volume's trigger collider.
  dw::Ref<dw::BoxCollider> boxWind;
  /// The blades that turn.
  dw::Ref<dw::Transform> rotationObj;
  /// Seconds the fan blows per cycle.
  float timePlay = 4.0f;
  /// Seconds the fan rests per cycle.
  float timeStop = 3.0f;
  /// True once the fan has been started.
  bool playFan = false;
  /// True once the fan's hint has been shown.
  bool checkText = false;

  template <class V>
  void Fields(V& v) {
    v("fanAddForce", fanAddForce);
    v("vfxWind", vfxWind);
    v("boxWind", boxWind);
    v("rotationObj", rotationObj);
    v("timePlay", timePlay);
    v("timeStop", timeStop);
    v("playFan", playFan);
    v("checkText", checkText);
  }

  /// Starts the wind cycle.
  void SpawnWind();
};

}  // namespace game
