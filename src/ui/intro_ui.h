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

  /// Skip control: stops every sound; what follows is wired in the scene.
  void SkipIntro();
};

}  // namespace game
