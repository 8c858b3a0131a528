#pragma once
// Selectable: the base of controls (buttons, sliders). It owns the interactable flag, the
// state tints of its target graphic (normal, pressed, focused for keyboard and gamepad, disabled)
// and takes part in focus navigation. A control whose component is disabled gets no events at
// all; one that is not interactable catches pointers (nothing under it reacts) and ignores them.

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

class Graphic;
class EventSystem;

/// Directions of keyboard and gamepad navigation.
enum class NavDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

class Selectable : public Component {
  DW_COMPONENT(Selectable, Component)
 public:
  Selectable() = default;
  /// Copies the settings; the copy starts released and unfocused.
  Selectable(const Selectable& o)
      : Component(o),
        targetGraphic(o.targetGraphic),
        normalColor(o.normalColor),
        pressedColor(o.pressedColor),
        selectedColor(o.selectedColor),
        disabledColor(o.disabledColor),
        interactable_(o.interactable_) {}

  /// The graphic that shows the state; the first graphic of this object when left empty.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  /// Tint while focused by keyboard or gamepad navigation.
  Color selectedColor{1.0f, 0.86f, 0.45f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  /// Interactable, enabled and active.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isSelected() const { return selected_; }

  /// Keyboard or gamepad confirm while focused.
  virtual void OnSubmit() {}
  /// A navigation key while focused; true when the control used it (a slider moves its value)
  /// instead of moving the focus.
  virtual bool OnMove(NavDirection /*direction*/) { return false; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Puts the tint for the current state on the target graphic.
  void UpdateTint();

  bool interactable_ = true;

 private:
  friend class EventSystem;
  void SetSelected(bool selected);
  bool pressed_ = false;
  bool selected_ = false;
  EventSystem* system_ = nullptr;
};

}  // namespace dw
