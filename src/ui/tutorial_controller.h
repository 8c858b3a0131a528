#pragma once
// TutorialController: the row of guide objects in a map that point the player to the next goal.
// Only its state is here so far.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game {

class TutorialController : public dw::Component {
  DW_COMPONENT(TutorialController, dw::Component)
 public:
  /// The tutorial controller created last.
  static inline dw::Ref<TutorialController> ins;

  /// The guide objects, one per tutorial step; index 3 is the step of the rewarded door.
  std::vector<dw::Ref<dw::SceneObject>> footBloodPre;
  /// Index of the current guide object.
  int vtTutorial = 0;

  template <class V>
  void Fields(V& v) {
    v("footBloodPre", footBloodPre);
    v("vtTutorial", vtTutorial);
  }

  void Awake() override;
};

}  // namespace game
