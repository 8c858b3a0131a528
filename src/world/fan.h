#pragma once
// The chapter-two fan and the wind volume it drives: calm, a gust that pushes whoever stands in
// the wind, calm again, for as long as the fan is active.

#include "platform/core/component.h"
#include "platform/core/routine.h"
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

  /// The player inside is pushed; the first step inside starts the wind sound.
  void OnTriggerStay(dw::Collider& other) override;
  /// The player leaving is no longer pushed and the wind sound stops.
  void OnTriggerExit(dw::Collider& other) override;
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
  /// Seconds of calm per cycle.
  float timePlay = 4.0f;
  /// Seconds of wind per cycle.
  float timeStop = 3.0f;
  /// True when the wind cycle runs whenever the fan becomes active.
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

  /// Starts a wind cycle (a second call runs a second cycle beside the first).
  void SpawnWind();
  /// Starts the wind cycle when playFan is set.
  void OnEnable() override;
  /// Hides the wind effect.
  void OnDisable() override;

 private:
  dw::Routine WindLoop();
};

}  // namespace game
