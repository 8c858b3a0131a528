#pragma once
// FixedTouchField: the invisible HUD area that turns a finger's drag into look input. Every frame
// `TouchDist` is the movement of the finger that pressed it (found by its finger id; the mouse
// when no current touch has that id) plus the Look action (the right stick, and the mouse while
// the game holds the pointer). A mouse press on the area makes the game hold the pointer; the
// mouse then looks without a drag, and Pause lets it go.

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace game {

class FixedTouchField : public dw::Component {
  DW_COMPONENT(FixedTouchField, dw::Component)
 public:
  /// Pointer movement since the previous frame, in screen pixels; (0, 0) when not pressed.
  dw::Vec2 TouchDist{0.0f};
  /// Pointer position at the previous frame, in screen pixels.
  dw::Vec2 PointerOld{0.0f};
  /// Id of the pointer that pressed the area.
  int PointerId = 0;
  /// A pointer is down on the area.
  bool Pressed = false;

  template <class V>
  void Fields(V& v) {
    v("TouchDist", TouchDist);
    v("PointerOld", PointerOld);
    v("PointerId", PointerId);
    v("Pressed", Pressed);
  }

  void OnPointerDown(dw::PointerEventData& event) override;
  void OnPointerUp(dw::PointerEventData& event) override;
  void Update() override;
  /// Lets go of the pointer: the view no longer takes the mouse once the HUD is gone.
  void OnDisable() override;
};

}  // namespace game
