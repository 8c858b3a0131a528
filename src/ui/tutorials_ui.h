#pragma once
// TutorialsUI: the first-run tutorial, two short picture cut-scenes before the game starts. Every
// showing plays the first scene, 5 s later the second, and 6.5 s after that starts the stored
// chapter; each scene's skip button moves on at once. Starting the chapter from here marks the
// tutorial as seen (Prefs::SAVE_INTROGAME), so the home screen's play button skips it from then
// on. All waits and fades run on game time.

#include "platform/core/routine.h"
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

  /// The skip button of the first cut-scene: the screen's sequences stopped, the second scene
  /// now and the chapter 6.5 s later.
  void NextScene1();
  /// The skip button of the second cut-scene: the chapter starts at once.
  void NextScene2();
  /// The first scene: full light, the picture's fade, then from 3.1 s the lamp flickering every
  /// 0.6 s while the scene is up.
  void CutScene1();
  /// The second scene: dim light, lamp stopped, the picture's fades, then the text after 2.2 s.
  void CuteScene2();
  /// One flicker of the lamp: dark for 0.2 s.
  void NhayNhayLight();

  /// A camera canvas and the first-run defaults.
  void Start() override;
  /// Starts the main sequence.
  void OnEnable() override;
  /// The lamp's flicker stops with the screen.
  void OnDisable() override;

 private:
  dw::Routine IeMain();
  dw::Routine IeShort();
  dw::Routine IeLampOn();
  /// Text hidden, the HUD shown, the menu music, the stored chapter started; tutorial seen.
  void StartGame();
};

}  // namespace game
