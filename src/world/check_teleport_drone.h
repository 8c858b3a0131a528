#pragma once
// CheckTeleportDrone: one link of the chain of drone checkpoints. When the player on foot (not
// the drone) enters it, it arms `locationNext`, disarms itself and makes spawn point `id` the
// place the HUD's teleport button puts the drone.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game {

class CheckTeleportDrone : public dw::Component {
  DW_COMPONENT(CheckTeleportDrone, dw::Component)
 public:
  /// The next checkpoint of the chain, activated when this one fires.
  dw::Ref<dw::SceneObject> locationNext;
  /// Index into the map's drone spawn points.
  int id = 0;

  template <class V>
  void Fields(V& v) {
    v("locationNext", locationNext);
    v("id", id);
  }

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
