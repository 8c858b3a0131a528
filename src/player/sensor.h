#pragma once
// Sensor: a prop (with a dynamic rigid body) that breaks the glass it runs into: the glass loses
// its box collider and its break animation starts.

#include "platform/core/component.h"

namespace game {

class Sensor : public dw::Component {
  DW_COMPONENT(Sensor, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}

  /// On an object tagged "Glasses": "BrokenGlass", its box collider off, its animator on.
  void OnCollisionEnter(dw::Collision& collision) override;
};

}  // namespace game
