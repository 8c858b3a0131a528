/*
 * Activation that tolerates a missing object, and a popup close that keeps the popup active until
 * its shrinking tween completes.
 */
#include "ui/ui_helpers.h"

#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kCloseTime = 0.3f;
}  // namespace

void SetActiveIf(const dw::Ref<dw::SceneObject>& object, bool active) {
  if (dw::SceneObject* o = object) o->SetActive(active);
}

void ClosePopupAnimated(dw::Transform* panel, dw::SceneObject* popup) {
  if (!panel) {
    if (popup) popup->SetActive(false);
    return;
  }
  // The callback runs after this call has returned, so it holds a Ref and tests it again.
  dw::Ref<dw::SceneObject> target = popup;
  dw::Tweens::LocalScale(panel, 0.0f, kCloseTime)
      .SetEase(dw::Ease::InBack)
      .SetOwner(popup)
      .OnComplete([target] {
        if (dw::SceneObject* o = target) o->SetActive(false);
      });
}

}  // namespace game
