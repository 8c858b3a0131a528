#pragma once
// BoxCheckMorvikDrone: when the drone flies in, the chapter monster's old look gives way to its
// new one, "MorvikVoice" is turned down to 0.15 (not played) and the box disarms itself.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game {

class BoxCheckMorvikDrone : public dw::Component {
  DW_COMPONENT(BoxCheckMorvikDrone, dw::Component)
 public:
  /// The monster's look before the reveal.
  dw::Ref<dw::SceneObject> morvikOld;
  /// The monster's look after the reveal.
  dw::Ref<dw::SceneObject> morvikNew;

  template <class V>
  void Fields(V& v) {
    v("morvikOld", morvikOld);
    v("morvikNew", morvikNew);
  }

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
