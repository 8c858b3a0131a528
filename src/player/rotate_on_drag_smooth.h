#pragma once
// RotateOnDragSmooth: a prop the player turns about the vertical axis by dragging across it (the
// pointer goes down on its collider). Each frame of a drag the sideways pointer movement is added
// to the yaw and smoothed, so the prop follows the finger with a short lag.

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace game {

class RotateOnDragSmooth : public dw::Component {
  DW_COMPONENT(RotateOnDragSmooth, dw::Component)
 public:
  /// Degrees of yaw per pixel of drag and second.
  float _rotateSpeed = 5.0f;
  /// The yaw in degrees.
  float _rotateAmount = 0.0f;
  /// The pointer position seen last, in screen pixels.
  dw::Vec3 _lastMousePosition{0.0f};
  /// The smoothing's velocity state.
  float _rotateVelocity = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("_rotateSpeed", _rotateSpeed);
    v("_rotateAmount", _rotateAmount);
    v("_lastMousePosition", _lastMousePosition);
    v("_rotateVelocity", _rotateVelocity);
  }

  /// A drag starts where the pointer went down.
  void OnPointerDown(dw::PointerEventData& event) override;
  /// Keeps the pointer's latest position for the next frame.
  void OnPointerDrag(dw::PointerEventData& event) override;
  void OnPointerUp(dw::PointerEventData& event) override;
  /// While dragging: turns by this frame's sideways movement.
  void Update() override;

 private:
  bool dragging_ = false;
  dw::Vec2 pointer_{0.0f};
};

}  // namespace game
