#include "platform/ui/button.h"

#include "platform/core/scene_object.h"
#include "platform/core/trace.h"

namespace dw {

void Button::Click() {
  if (!IsInteractable()) return;
  DW_TRACE("ui", "click {}", gameObject()->name());
  // By index: a binding may add bindings to this very button.
  for (size_t i = 0; i < onClick.size(); ++i) onClick[i].Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace dw
