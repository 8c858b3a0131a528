#pragma once
// TurtleController: the boss of the third chapter. It has no fields or behaviour yet.

#include "platform/core/component.h"

namespace game {

class TurtleController : public dw::Component {
  DW_COMPONENT(TurtleController, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace game
