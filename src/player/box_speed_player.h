#pragma once
// BoxSpeedPlayer: a one-shot speed zone. The player entering it walks at 1.2 × the game's
// player speed (`speedFlash` 0) or at the plain player speed (any other value), never at a
// multiple of the speed it had; `objSpeed` shows and the zone deactivates itself.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game {

class BoxSpeedPlayer : public dw::Component {
  DW_COMPONENT(BoxSpeedPlayer, dw::Component)
 public:
  /// Shown when the zone fires.
  dw::Ref<dw::SceneObject> objSpeed;
  /// 0: boost to 1.2 × the player speed; other: the plain player speed.
  int speedFlash = 0;

  template <class V>
  void Fields(V& v) {
    v("objSpeed", objSpeed);
    v("speedFlash", speedFlash);
  }

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
