#pragma once
// UpdateDrone: the drone camera upgrade (a lens). Picking it owns the upgrade for good, flies its
// icon into the HUD's upgrade slot and hides the lens.

#include "player/items.h"

namespace game {

class UpdateDrone : public Items {
  DW_COMPONENT(UpdateDrone, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }

  /// Prefs::SAVE_CAMUPDATEDRONE = 1; the HUD's pick-up and flying icons take the upgrade's
  /// sprite; the flying icon grows from 0 to 2 over 0.5 s, from 1 s moves to flyUpdateDrone over
  /// 0.7 s (out-expo) while it shrinks to 1.2 over 1 s, and hides when it arrives. The lens hides.
  void UpdateAccessoryDrone() override;
};

}  // namespace game
