/*
 * Turns pointer presses, drags and navigation keys into a value and shows it through the anchors
 * of the fill and handle rects. Input ends in Set, which constrains the value, updates the rects
 * and then calls the bindings.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/trace.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"

namespace dw {
namespace {
bool Horizontal(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

// Takes the limits in either order; NaN becomes the lower one.
float Slider::Constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  // Rounding can leave the range, so the result is clamped to the whole numbers inside it: 3.7 in
  // 0.5..3.7 rounds to 4 and comes back to 3.
  if (wholeNumbers) v = Clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

// Also holds for a falling range: 2.5 between 10 and 0 gives -7.5 / -10 = 0.75. Equal limits would
// divide by zero.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t))); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, since the limits or the direction may have changed.
  UpdateVisuals();
  if (!changed || !notify) return;
  DW_TRACE("ui", "slider {} {}", gameObject()->name(), value_);
  for (size_t i = 0; i < onValueChanged.size(); ++i) {
    if (std::holds_alternative<std::monostate>(onValueChanged[i].argument)) {
      // The value goes into a copy, so the stored binding keeps its empty argument and gets the
      // new value next time too.
      Binding withValue = onValueChanged[i];
      withValue.argument = value_;
      withValue.Invoke();
    } else {
      onValueChanged[i].Invoke();
    }
  }
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (Reversed(direction)) t = 1.0f - t;
  bool h = Horizontal(direction);
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 min(0.0f), max(1.0f);
    float& lo = h ? min.x : min.y;
    float& hi = h ? max.x : max.y;
    // RightToLeft at a quarter of the range has t = 0.75, so the fill spans 0.75 to 1 and the
    // handle sits at 0.75.
    if (Reversed(direction)) lo = t;
    else hi = t;
    if (fill->anchorMin() != min || fill->anchorMax() != max) fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 min = h ? Vec2(t, 0.0f) : Vec2(0.0f, t);
    Vec2 max = h ? Vec2(t, 1.0f) : Vec2(1.0f, t);
    if (handle->anchorMin() != min || handle->anchorMax() != max) handle->SetAnchors(min, max);
  }
}

// The track is the handle's parent rect, else the fill's parent, else the slider's own rect.
void Slider::FollowPointer(const PointerEventData& e) {
  RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.Get()) track = AsRect(handle->parent());
  if (!track)
    if (RectTransform* fill = fillRect.Get()) track = AsRect(fill->parent());
  if (!track) track = AsRect(transform());
  Vec2 local;
  if (!track || !track->ScreenPointToLocal(e.position, local)) return;
  UiRect r = track->rect();
  bool h = Horizontal(direction);
  float span = h ? r.width() : r.height();
  if (span <= 0.0f) return;
  float t = Clamp01(((h ? local.x : local.y) - (h ? r.min.x : r.min.y)) / span);
  SetNormalizedValue(Reversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnPointerDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

// False for a key across the slider lets the focus move on; a key along it is used up even at the
// end of the range.
bool Slider::OnMove(NavDirection d) {
  if (!IsInteractable()) return false;
  bool h = Horizontal(direction);
  bool along = h ? (d == NavDirection::Left || d == NavDirection::Right)
                 : (d == NavDirection::Up || d == NavDirection::Down);
  if (!along) return false;
  float step = wholeNumbers ? 1.0f : std::abs(maxValue - minValue) * 0.1f;
  float sign = (d == NavDirection::Right || d == NavDirection::Up) ? 1.0f : -1.0f;
  if (Reversed(direction)) sign = -sign;
  // Keeps the handle moving with the key: from 4 in a range of 10 to 0, Right gives 3.
  if (maxValue < minValue) sign = -sign;
  SetValue(value_ + sign * step);
  return true;
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings a loaded value into range and updates the rects without calling the bindings.
  Set(value_, false);
}

}  // namespace dw
