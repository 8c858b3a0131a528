/*
 * Turns each frame's steering input into character controller motion relative to the camera pivot,
 * while `canMove` allows it.
 */
#include "world/drone_movement.h"

#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "ui/ui_manager.h"

namespace game {

void DroneMovement::OnEnable() {
  if (UIManager::ins && UIManager::ins->gamePlay) joystick = UIManager::ins->gamePlay->floatingJoystick;
}

void DroneMovement::Update() {
  if (dw::Input::GetKeyDown(dw::Key::Z)) editor = true;
  // Stands before the early return so that losing control is traced as well as taking it, once per
  // change.
  if (canMove != wasSteered_) {
    wasSteered_ = canMove;
    const dw::Vec3 at = transform()->position();
    DW_TRACE("drone", "{} at ({:.2f}, {:.2f}, {:.2f})", canMove ? "steered" : "idle", at.x, at.y, at.z);
  }
  if (!canMove) return;
  float h = 0.0f, v = 0.0f;
  if (editor) {
    h = dw::Input::GetAxis(dw::Axis::Horizontal);
    v = dw::Input::GetAxis(dw::Axis::Vertical);
  } else if (dw::FloatingJoystick* stick = joystick) {
    h = stick->Horizontal();
    v = stick->Vertical();
  }
  // Cleared first, so without a pivot the drone gets a zero move, not the last frame's.
  move = dw::Vec3(0.0f);
  if (dw::SceneObject* pivot = camTarget)
    move = h * pivot->transform()->right() + v * pivot->transform()->forward();
  // Full forward at speed 15 covers 0.3 units in a 0.02 s frame.
  if (dw::CharacterController* cc = controller) cc->Move(move * speed * dw::Time::deltaTime);
}

}  // namespace game
