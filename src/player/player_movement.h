#pragma once
// PlayerMovement: walking, gravity and jumping of the first-person player. Every frame: the Z key
// latches keyboard walking (`editor`); while `canMove`, the walk input (the HUD joystick, or the
// keyboard axes with `editor`) moves the capsule along the camera pivot's right and forward axes
// (bent by a fan's wind) and a sphere at the feet tests the ground; then gravity is added while
// airborne, or the Jump action jumps while grounded, and the capsule moves by `velocity`.
// `velocity.y` is not reset on landing: the speed of the last fall keeps the capsule pressed to
// slopes and steps.

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/floating_joystick.h"
#include "player/set_cam_control.h"

namespace game {

class PlayerMovement : public dw::Component {
  DW_COMPONENT(PlayerMovement, dw::Component)
 public:
  /// The capsule every displacement of the player goes through.
  dw::Ref<dw::CharacterController> controller;
  /// The look component of the same player.
  dw::Ref<SetCamControl> setCamControl;
  /// Walking speed in units per second; the game controller writes it at every spawn.
  float speed = 15.0f;
  /// The last walking direction, before scaling by `speed`.
  dw::Vec3 move{0.0f};
  /// Vertical acceleration in units per second squared.
  float gravity = -10.0f;
  /// Jump height in units.
  float jumpHeight = 2.0f;
  /// Vertical motion state; the game controller writes (0, -40, 0) at every spawn.
  dw::Vec3 velocity{0.0f};
  /// The camera pivot; its right and forward axes steer walking.
  dw::Ref<dw::SceneObject> camTarget;
  /// Point at the feet, centre of the ground test.
  dw::Ref<dw::Transform> groundCheck;
  /// Layers that count as ground.
  dw::LayerMask groundLayer;
  /// Result of the last ground test.
  bool isGrounded = false;
  /// Radius of the ground test sphere.
  float distance = 0.0f;
  /// Walk with the keyboard axes instead of the virtual joystick.
  bool editor = false;
  /// Walking allowed.
  bool canMove = false;
  /// True while the player stands in a fan's wind.
  bool checkMoveFan = false;
  /// The HUD's joystick.
  dw::Ref<dw::FloatingJoystick> joystick;

  template <class V>
  void Fields(V& v) {
    v("controller", controller);
    v("setCamControl", setCamControl);
    v("speed", speed);
    v("move", move);
    v("gravity", gravity);
    v("jumpHeight", jumpHeight);
    v("velocity", velocity);
    v("camTarget", camTarget);
    v("groundCheck", groundCheck);
    v("groundLayer", groundLayer);
    v("isGrounded", isGrounded);
    v("distance", distance);
    v("editor", editor);
    v("canMove", canMove);
    v("checkMoveFan", checkMoveFan);
    v("joystick", joystick);
  }

  /// Jumps when grounded: plays "Jump" and sets velocity.y to sqrt(jumpHeight × -2 × gravity).
  /// Airborne it does nothing.
  void Jump();

  /// Walking allowed again; takes the HUD's joystick.
  void OnEnable() override;
  void Update() override;
};

}  // namespace game
