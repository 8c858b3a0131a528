#pragma once
// DroneColliderGhost: an object that vanishes, with everything it carries, when the drone
// touches it.

#include "platform/core/component.h"

namespace game {

class DroneColliderGhost : public dw::Component {
  DW_COMPONENT(DroneColliderGhost, dw::Component)
 public:
  template <class V>
  void Fields(V& /*v*/) {}

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
