#pragma once
// DeadZone: a trigger volume below the playable area. The player falling into it loses the run:
// the lose screen shows, play stops and the map is deactivated (not destroyed, so a revive can
// bring it back).

#include "platform/core/component.h"

namespace game {

class DeadZone : public dw::Component {
  DW_COMPONENT(DeadZone, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
