#pragma once
// SpawnAgainPlayer: a checkpoint volume. The player passing it makes revive spawn group
// `vtSpawn` current; the volume then destroys itself, so it fires once.

#include "platform/core/component.h"

namespace game {

class SpawnAgainPlayer : public dw::Component {
  DW_COMPONENT(SpawnAgainPlayer, dw::Component)
 public:
  /// Index of the revive spawn group that becomes current.
  int vtSpawn = 0;

  template <class V>
  void Fields(V& v) {
    v("vtSpawn", vtSpawn);
  }

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
