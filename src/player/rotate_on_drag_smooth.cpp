/*
 * Turns a prop about the vertical axis while the pointer is held. The pointer events only record
 * state and Update uses it once a frame, so several drag events within a frame merge into one
 * step.
 */
#include "player/rotate_on_drag_smooth.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/pointer_event_data.h"

namespace game {

namespace {
constexpr float kSmoothSeconds = 0.1f;
}  // namespace

void RotateOnDragSmooth::OnPointerDown(dw::PointerEventData& event) {
  dragging_ = true;
  pointer_ = event.position;
  // Starting at the press point keeps the gap since the last drag from counting as movement.
  _lastMousePosition = dw::Vec3(event.position, 0.0f);
}

void RotateOnDragSmooth::OnPointerDrag(dw::PointerEventData& event) { pointer_ = event.position; }

void RotateOnDragSmooth::OnPointerUp(dw::PointerEventData& /*event*/) { dragging_ = false; }

void RotateOnDragSmooth::Update() {
  if (!dragging_) return;
  const float dt = dw::Time::deltaTime;
  const float dx = pointer_.x - _lastMousePosition.x;
  // A 10 pixel move at speed 5 in a 0.02 s frame adds 1 degree here; the smoothing then aims 10
  // degrees further and covers part of that.
  _rotateAmount += dx * _rotateSpeed * dt;
  _rotateAmount = dw::SmoothDamp(_rotateAmount, _rotateAmount + dx, _rotateVelocity, kSmoothSeconds, dt);
  transform()->SetEulerAngles(dw::Vec3(0.0f, _rotateAmount, 0.0f));
  _lastMousePosition = dw::Vec3(pointer_, 0.0f);
}

}  // namespace game
