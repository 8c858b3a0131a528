#pragma once
// TutorialsUI: the first-run tutorial, two short picture cut-scenes before the game starts.

#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "ui/ui_control.h"

namespace game {

class TutorialsUI : public UIControl {
  DW_COMPONENT(TutorialsUI, UIControl)
 public:
  /// The first and second cut-scenes (each carries an image that is faded).
  dw::Ref<dw::SceneObject> tuto1;
  dw::Ref<dw::SceneObject> tuto2;
  /// The tutorial text shown at the end of the second cut-scene.
  dw::Ref<dw::SceneObject> txtTuto;
  /// The lamp of the first cut-scene that flickers.
  dw::Ref<dw::SceneObject> lampScene1;
  /// The scene light of the cut-scenes.
  dw::Ref<dw::Light> lightTuto;
  /// When set, the sequence does not start the second cut-scene by itself.
  bool nextScene1 = false;
  /// When set, the sequence does not start the game by itself.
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

  /// Skip button of the first cut-scene.
  void NextScene1();
  /// Skip button of the second cut-scene: starts the game at once.
  void NextScene2();
  void CutScene1();
  void CuteScene2();
  /// One lamp flicker.
  void NhayNhayLight();
};

}  // namespace game
