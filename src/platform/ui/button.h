#pragma once
// Button: a control that calls its onClick bindings when it is clicked (pointer down and up on
// it) or submitted from the keyboard or gamepad while focused.

#include <vector>

#include "platform/core/method_registry.h"
#include "platform/ui/selectable.h"

namespace dw {

class Button : public Selectable {
  DW_COMPONENT(Button, Selectable)
 public:
  /// Called in order on every click.
  std::vector<Binding> onClick;

  /// Clicks the button as a player would (nothing happens when it is not interactable).
  void Click();
  void OnPointerClick(PointerEventData& event) override;
  void OnSubmit() override { Click(); }

  template <class V>
  void Fields(V& v) {
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("onClick", onClick);
  }
};

}  // namespace dw
