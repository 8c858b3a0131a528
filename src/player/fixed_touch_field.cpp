#include "player/fixed_touch_field.h"

#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_event_data.h"

namespace game {

namespace {
constexpr int kMousePointer = -1;
}

void FixedTouchField::OnPointerDown(dw::PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  PointerOld = e.position;
  if (e.pointerId == kMousePointer)
    if (dw::InputSystem* in = dw::InputSystem::Current()) in->SetPointerCaptured(true);
}

void FixedTouchField::OnPointerUp(dw::PointerEventData&) { Pressed = false; }

void FixedTouchField::Update() {
  TouchDist = dw::Vec2(0.0f);
  if (Pressed) {
    // By finger id, not by place in the list: when another finger lifts, places shift.
    const dw::Touch* finger = nullptr;
    for (const dw::Touch& t : dw::Input::touches())
      if (t.fingerId == PointerId) finger = &t;
    dw::Vec2 p = finger ? finger->position : dw::Input::mousePosition();
    // A held mouse looks through the Look action; its (hidden) position must not count twice.
    if (!finger && dw::Input::pointerCaptured()) p = PointerOld;
    TouchDist = p - PointerOld;
    PointerOld = p;
  }
  TouchDist += dw::Actions::Look();
}

void FixedTouchField::OnDisable() {
  Pressed = false;
  if (dw::InputSystem* in = dw::InputSystem::Current()) in->SetPointerCaptured(false);
}

}  // namespace game
