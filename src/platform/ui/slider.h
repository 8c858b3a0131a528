#pragma once
// Slider: a value between minValue and maxValue set by dragging along the slider (or pressing
// anywhere on it), or by left/right (up/down for vertical sliders) while focused. The fill and
// handle rects follow the value. onValueChanged bindings without an argument of their own
// receive the new value.

#include <vector>

#include "platform/core/method_registry.h"
#include "platform/ui/selectable.h"

namespace dw {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
  DW_COMPONENT(Slider, Selectable)
 public:
  /// Stretched from the start of its parent's rect to the value.
  Ref<RectTransform> fillRect;
  /// Placed at the value along its parent's rect (the track a pointer drags along).
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  /// Rounds the value to whole numbers.
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers); calls onValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as a fraction 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerDrag(PointerEventData& event) override;
  bool OnMove(NavDirection direction) override;

  template <class V>
  void Fields(V& v) {
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", value_);
    v("onValueChanged", onValueChanged);
  }

 protected:
  void OnEnable() override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& event);
  float value_ = 0.0f;
};

}  // namespace dw
