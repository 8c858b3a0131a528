/*
 * Moves the player's capsule by walk input and then by the stored velocity, as two separate steps
 * in a frame. The ground test sits between them, so the choice between gravity and jumping uses
 * the position after walking. With canMove off the test is skipped too, and the last isGrounded
 * value stands while velocity still applies.
 */
#include "player/player_movement.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/pre_consts.h"
#include "platform/core/time.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kFanTowardsPlusZ = 0.5f;
constexpr float kFanTowardsMinusZ = 1.2f;
constexpr float kFanPushJoystick = -0.1f;
constexpr float kFanPushKeyboard = -0.01f;
constexpr float kWalkLift = 0.1f;
}  // namespace

void PlayerMovement::OnEnable() {
  canMove = true;
  if (UIManager::ins && UIManager::ins->gamePlay) joystick = UIManager::ins->gamePlay->floatingJoystick;
}

void PlayerMovement::Update() {
  const float dt = dw::Time::deltaTime;
  if (dw::Input::GetKeyDown(dw::Key::Z)) editor = true;
  if (canMove) {
    float h = 0.0f, v = 0.0f;
    if (editor) {
      h = dw::Input::GetAxis(dw::Axis::Horizontal);
      v = dw::Input::GetAxis(dw::Axis::Vertical);
    } else if (dw::FloatingJoystick* stick = joystick) {
      h = stick->Horizontal();
      v = stick->Vertical();
    }
    move = dw::Vec3(0.0f);
    if (dw::SceneObject* pivot = camTarget)
      move = h * pivot->transform()->right() + v * pivot->transform()->forward();
    // Wind acts along world z: an input of 1 shrinks to 0.5, -1 grows to -1.2, and exactly 0
    // becomes a slight push towards minus z.
    if (checkMoveFan) {
      if (move.z > 0.0f) move.z *= kFanTowardsPlusZ;
      else if (move.z < 0.0f) move.z *= kFanTowardsMinusZ;
      else move.z = editor ? kFanPushKeyboard : kFanPushJoystick;
    }
    // Replaces any height the pivot's tilted forward axis brought in, so looking up or down cannot
    // lift or sink the walk. It is scaled by speed as well: at 15 it gives 1.5 units per second
    // upwards.
    move.y = kWalkLift;
    if (dw::CharacterController* cc = controller) cc->Move(move * speed * dt);
    if (dw::Transform* feet = groundCheck)
      isGrounded = dw::Physics::CheckSphere(feet->position(), distance, groundLayer);
  }
  if (!isGrounded) {
    velocity.y += gravity * dt;
  } else if (dw::Actions::GetDown(dw::InputAction::Jump)) {
    Jump();
  }
  if (dw::CharacterController* cc = controller) cc->Move(velocity * dt);
}

void PlayerMovement::Jump() {
  if (!isGrounded) return;
  if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_JUMP);
  // Launch speed that just reaches jumpHeight: height 2 with gravity -10 gives the root of 40,
  // about 6.3. Gravity has to be negative for a positive height, or the root is not a real number.
  velocity.y = std::sqrt(jumpHeight * -2.0f * gravity);
}

}  // namespace game
