#pragma once
// TutorialsUI: the first-run tutorial, two short picture cut-scenes before the game starts. Its
// operations are not built yet: each logs one line the first time it is called.

#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "ui/ui_control.h"

namespace game {

class TutorialsUI : public UIControl {
  DW_COMPONENT(TutorialsUI, UIControl)
 public:
  /// The first and second cut-scenes (each carries an image).
  dw::Ref<dw::SceneObject> tuto1;
  dw::Ref<dw::SceneObject> tuto2;
  /// The tutorial text of the second cut-scene.
  dw::Ref<dw::SceneObject> txtTuto;
  /// The lamp of the first cut-scene.
  dw::Ref<dw::SceneObject> lampScene1;
  /// The scene light of the cut-scenes.
  dw::Ref<dw::Light> lightTuto;
  /// The first cut-scene's skip flag.
  bool nextScene1 = false;
  /// The second cut-scene's skip flag.
  bool nextScene2 = false;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("tuto1", tuto1);
    v("tuto2", tuto2);
    v("txtTuto", txtTuto);
    v("lampScene1", lampScene1);
    v("lightTuto", lightTuto);
    v("nextScene1", nextScene1);
    v("nextScene2", nextScene2);
  }

  /// The skip button of the first cut-scene.
  void NextScene1();
  /// The skip button of the second cut-scene.
  void NextScene2();
  void CutScene1();
  void CuteScene2();
  /// One flicker of the lamp.
  void NhayNhayLight();
};

}  // namespace game
