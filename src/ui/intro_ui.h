#pragma once
// IntroUI: the full-screen intro with a skip control; what follows the skip is wired in the scene.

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

  /// The skip control: every sound stopped, then the click.
  void SkipIntro();
  /// Menu music stopped, an overlay canvas and the light.
  void OnEnable() override;
};

}  // namespace game
