/*
 * Keeps a control's interactable, pressed and selected flags and shows them as a tint on its
 * target graphic. OnEnable registers the control with the event system; OnDisable withdraws it and
 * clears the passing states.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace dw {

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  // Drops a press under way, so the control does not look pressed when it becomes interactable
  // again.
  if (!value) pressed_ = false;
  UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<EventSystem>();
  if (system_) system_->AddSelectable(this);
  UpdateTint();
}

void Selectable::OnDisable() {
  if (system_) system_->RemoveSelectable(this);
  pressed_ = false;
  selected_ = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(interactable_ ? normalColor : disabledColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  UpdateTint();
}

void Selectable::SetSelected(bool selected) {
  selected_ = selected;
  UpdateTint();
}

// Disabled wins over pressed, and pressed over selected.
void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  g->SetTint(!interactable_ ? disabledColor
             : pressed_     ? pressedColor
             : selected_    ? selectedColor
                            : normalColor);
}

}  // namespace dw
