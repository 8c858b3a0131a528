#pragma once
// SelectionManager: the settings of the selection of the item under the centre of the view. It
// has no behaviour yet.

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

class SelectionManager : public dw::Component {
  DW_COMPONENT(SelectionManager, dw::Component)
 public:
  /// Tag of items used with the use button.
  std::string itemsTag = "Items";
  /// Tag of items the drone uses by touching them.
  std::string droneTag = "ItemsDrone";
  /// The item currently selected, or none.
  dw::Ref<dw::Transform> _selection;
  /// The HUD's use button.
  dw::Ref<dw::SceneObject> usePlayerBtn;
  /// The use popup.
  dw::Ref<dw::SceneObject> popupUse;
  /// The look touch area.
  dw::Ref<dw::SceneObject> lookPad;
  /// Reach of the selection ray in units: 10 on foot, 3 while the drone is steered.
  float distanceRaycast = 10.0f;
  /// Use lock-out flag.
  bool canDrop = false;

  template <class V>
  void Fields(V& v) {
    v("itemsTag", itemsTag);
    v("droneTag", droneTag);
    v("_selection", _selection);
    v("usePlayerBtn", usePlayerBtn);
    v("popupUse", popupUse);
    v("lookPad", lookPad);
    v("distanceRaycast", distanceRaycast);
    v("canDrop", canDrop);
  }
};

}  // namespace game
