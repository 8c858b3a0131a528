#pragma once
// DroneMovement: free flight of the remote-controlled drone along its camera's axes.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "player/set_cam_control.h"

namespace game {

class DroneMovement : public dw::Component {
  DW_COMPONENT(DroneMovement, dw::Component)
 public:
  /// Moves the drone by a displacement, colliding and sliding; no gravity.
  dw::Ref<dw::CharacterController> controller;
  /// The drone's own look; enabled only while the drone is steered.
  dw::Ref<SetCamControl> setCamControl;
  /// Flight speed in units per second.
  float speed = 15.0f;
  /// The last movement direction, before scaling by speed and frame time.
  dw::Vec3 move{0.0f};
  /// The drone's camera pivot; active only while the drone is steered.
  dw::Ref<dw::SceneObject> camTarget;
  /// Fly with the keyboard axes instead of the on-screen stick.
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
