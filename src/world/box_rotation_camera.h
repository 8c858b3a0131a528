#pragma once
// Camera cut-scenes of the second chapter: a volume that takes the camera away from the player
// for a few seconds, starts the fan and runs one of two short scripts alongside the cut.

#include <cstdint>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "world/fan.h"

namespace game {

/// Which script a BoxRotationCamera runs.
enum class RotationCam : int32_t { NONE = 0, Cam1Map2 = 1, Cam2Map2 = 2 };

class BoxRotationCamera : public dw::Component {
  DW_COMPONENT(BoxRotationCamera, dw::Component)
 public:
  /// The cut camera; may be absent.
  dw::Ref<dw::SceneObject> cam;
  /// The volume's own trigger collider, disabled when the cut starts; may be absent.
  dw::Ref<dw::BoxCollider> boxCollider;
  /// Which script runs.
  RotationCam rotationCam = RotationCam::NONE;
  /// The fan the cut starts.
  dw::Ref<Fan> fan;
  /// The chapter monster shown by the first script.
  dw::Ref<dw::Animator> animMorvikNew;
  /// Seconds the cut camera holds.
  float time = 3.0f;

  template <class V>
  void Fields(V& v) {
    v("cam", cam);
    v("boxCollider", boxCollider);
    v("rotationCam", rotationCam);
    v("fan", fan);
    v("animMorvikNew", animMorvikNew);
    v("time", time);
  }

  /// Runs the camera cut and the configured script side by side; NONE does nothing.
  void ChangeCam();
  /// The player entering starts the cut.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine Cut();
  dw::Routine MonsterSneaksOff();
  dw::Routine NoClueHere();
};

}  // namespace game
