#pragma once
// EnemyController: a monster that patrols, stands guard or chases the player.

#include "platform/core/component.h"

namespace game {

class EnemyController : public dw::Component {
  DW_COMPONENT(EnemyController, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace game
