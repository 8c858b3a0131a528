#pragma once
// IntroUI: the full-screen intro with a skip control.

#include "platform/core/scene_object.h"
#include "ui/ui_control.h"

namespace game {

class IntroUI : public UIControl {
  DW_COMPONENT(IntroUI, UIControl)
 public:
  dw::Ref<dw::SceneObject> mainIntro;
  dw::Ref<dw::SceneObject> txtIntro;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("mainIntro", mainIntro);
    v("txtIntro", txtIntro);
  }

  /// The skip control; not built yet (logs one line).
  void SkipIntro();
};

}  // namespace game
