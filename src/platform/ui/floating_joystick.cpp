#include "platform/ui/floating_joystick.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"

namespace dw {

void FloatingJoystick::Awake() { EnsureRectTransform(gameObject()); }

void FloatingJoystick::Start() { ShowBackground(false); }

void FloatingJoystick::ShowBackground(bool visible) {
  if (RectTransform* bg = background.Get()) bg->gameObject()->SetActive(visible);
}

void FloatingJoystick::SetInput(Vec2 v) {
  float len = glm::length(v);
  if (std::isnan(len)) {
    v = Vec2(0.0f);
    len = 0.0f;
  }
  if (len > 1.0f) {
    v /= len;
    len = 1.0f;
  }
  if (len < deadZone) v = Vec2(0.0f);
  if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
  input_ = v;
  RectTransform* bg = background.Get();
  RectTransform* knob = handle.Get();
  if (!bg || !knob) return;
  // The handle sits on the background's centre, pushed out by the input within the radius.
  Vec2 offset = input_ * bg->size() * 0.5f * handleRange;
  Vec2 target = bg->rect().center() + offset;
  if (knob->parent() != bg) return;
  Vec3 p = knob->localPosition();
  Vec2 pivotShift = (knob->pivot() - Vec2(0.5f)) * knob->size() * Vec2(knob->localScale());
  knob->SetLocalPosition(Vec3(target + pivotShift, p.z));
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
  if (isHeld()) return;
  pointerId_ = e.pointerId;
  OnPress(e);
  if (pointerId_ != e.pointerId) return;  // the hook let go again
  if (RectTransform* bg = background.Get()) {
    if (auto* parent = AsRect(bg->parent())) {
      Vec2 local;
      if (parent->ScreenPointToLocal(e.position, local)) {
        // Centre the background's rect (whatever its pivot) under the finger.
        Vec2 centreOffset = bg->rect().center() * Vec2(bg->localScale());
        Vec3 p = bg->localPosition();
        bg->SetLocalPosition(Vec3(local - centreOffset, p.z));
      }
    }
  }
  ShowBackground(true);
  OnPointerDrag(e);
}

void FloatingJoystick::OnPointerDrag(PointerEventData& e) {
  if (e.pointerId != pointerId_) return;
  RectTransform* bg = background.Get();
  RectTransform* area = AsRect(transform());
  RectTransform* frame = bg ? bg : area;
  if (!frame) return;
  UiRect r = frame->screenRect();
  Vec2 radius = r.size() * 0.5f;
  if (radius.x <= 0.0f || radius.y <= 0.0f) return;
  SetInput((e.position - r.center()) / radius);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != pointerId_) return;
  OnRelease(e);
  Release();
}

void FloatingJoystick::Release() {
  pointerId_ = kNone;
  ResetInput();
  ShowBackground(false);
}

void FloatingJoystick::OnDisable() {
  pointerId_ = kNone;
  ResetInput();
  // Hiding the background is only safe while the object itself stays up (not when it is being
  // deactivated or destroyed with its children).
  if (gameObject()->activeInHierarchy() && !gameObject()->isDestroyQueued()) ShowBackground(false);
}

}  // namespace dw
