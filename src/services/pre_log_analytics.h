#pragma once
// PreLogAnalytics: an empty component kept for the scene; it has no fields and no behaviour.

#include "platform/core/component.h"

namespace game {

class PreLogAnalytics : public dw::Component {
  DW_COMPONENT(PreLogAnalytics, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace game
