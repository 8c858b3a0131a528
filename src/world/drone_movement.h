#pragma once
// DroneMovement: the remote-controlled drone's flight. Every frame: the Z key latches keyboard
// steering (`editor`, never cleared); while `canMove`, the steering input (the HUD joystick, or
// the keyboard axes with `editor`) moves the drone along its camera pivot's right and forward
// axes at `speed`. No gravity: with no input the drone hangs where it is. Looking up while
// pushing forward climbs. The HUD joystick is taken each time the drone's object becomes active.
// Taking and losing control are traced ("drone steered at (x, y, z)", "drone idle at (x, y, z)").

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/floating_joystick.h"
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
  /// The HUD's joystick, taken when the drone's object becomes active.
  dw::Ref<dw::FloatingJoystick> joystick;

  template <class V>
  void Fields(V& v) {
    v("controller", controller);
    v("setCamControl", setCamControl);
    v("speed", speed);
    v("move", move);
    v("camTarget", camTarget);
    v("editor", editor);
    v("canMove", canMove);
    v("joystick", joystick);
  }

  /// Takes the HUD's joystick.
  void OnEnable() override;
  void Update() override;

 private:
  bool wasSteered_ = false;
};

}  // namespace game
