#pragma once
// Small steps the menus and popups share.

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

/// Activates or deactivates `object` when it is set.
void SetActiveIf(const dw::Ref<dw::SceneObject>& object, bool active);
/// Scales `panel` down to zero in 0.3 s with in-back easing, then deactivates `popup`; with no
/// panel the popup is deactivated at once.
void ClosePopupAnimated(dw::Transform* panel, dw::SceneObject* popup);

}  // namespace game
