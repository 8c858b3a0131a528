#pragma once
// Trolley: a trolley on rails that rolls off along its spline when used and, half a second later,
// uncovers the drone upgrade behind it (unless the upgrade is already owned) with a spoken line.
// It rolls once: its box collider goes off.

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/spline_follower.h"
#include "player/items.h"

namespace game {

class Trolley : public Items {
  DW_COMPONENT(Trolley, Items)
 public:
  /// Carries the trolley along its rails.
  dw::Ref<dw::SplineFollower> splineFollower;
  /// Uncover updateDrone and say the line after the roll starts.
  bool checkText = false;
  /// The drone upgrade revealed behind the trolley.
  dw::Ref<dw::SceneObject> updateDrone;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("splineFollower", splineFollower);
    v("checkText", checkText);
    v("updateDrone", updateDrone);
  }

  /// Starts IEReleaseTrolley.
  void ReleaseTrolley() override;
  /// "Trolley", the roll and the collider off; 0.5 s later, with checkText, the upgrade shown
  /// while Prefs::SAVE_CAMUPDATEDRONE is 0 or less, and the line said.
  dw::Routine IEReleaseTrolley();
};

}  // namespace game
