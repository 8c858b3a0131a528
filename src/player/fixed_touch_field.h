#pragma once
// FixedTouchField: the invisible HUD area that turns a finger's drag into look input.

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
};

}  // namespace game
