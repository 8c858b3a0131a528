#pragma once
// EnemyController: a map's monster. It has no fields or behaviour yet.

#include "platform/core/component.h"

namespace game {

class EnemyController : public dw::Component {
  DW_COMPONENT(EnemyController, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace game
