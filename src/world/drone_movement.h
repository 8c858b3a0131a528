#pragma once
// DroneMovement: the settings and state of the remote-controlled drone's flight. It has no
// behaviour yet.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "player/set_cam_control.h"

namespace game {

class DroneMovement : public dw::Component {
  DW_COMPONENT(DroneMovement, dw::Component)
 public:
  /// The drone's character controller.
  dw::Ref<dw::CharacterController> controller;
  /// The drone's own look; enabled only while the drone is steered.
  dw::Ref<SetCamControl> setCamControl;
  /// Flight speed in units per second.
  float speed = 15.0f;
  /// The last movement direction, before scaling by speed and frame time.
  dw::Vec3 move{0.0f};
  /// The drone's camera pivot; active only while the drone is steered.
  dw::Ref<dw::SceneObject> camTarget;
  /// Keyboard steering instead of the on-screen stick.
  bool editor = false;
  /// True while the drone is steered.
  bool canMove = false;

  template <class V>
  void Fields(V& v) {
    v("controller", controller);
    v("setCamControl", setCamControl);
    v("speed", speed);
    v("move", move);
    v("camTarget", camTarget);
    v("editor", editor);
    v("canMove", canMove);
  }
};

}  // namespace game
