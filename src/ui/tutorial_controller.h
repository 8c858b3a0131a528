#pragma once
// TutorialController: the row of guide objects in a map that point the player to the next goal.
// The interaction dispatcher sets vtTutorial to 3 when it reveals the rewarded door.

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

  /// Guide vtTutorial hidden, vtTutorial raised by one, the new guide shown. Past the last guide
  /// it writes one log line and changes nothing.
  void SetTutorials();
  /// Guide vtTutorial hidden.
  void SetTutorialsEgg();
  /// Guide vtTutorial hidden.
  void HideTutorials();
  /// Every guide hidden, then guide 3 shown.
  void SetTutorialsAds();

  void Awake() override;
  void OnDestroy() override;

 private:
  /// Shows or hides guide `index`; false (with a log line) when there is no such guide.
  bool SetGuide(int index, bool active);
};

}  // namespace game
