#pragma once
// HomeUI: the home screen, the first menu of the game scene: continue the story, the chapter
// list, the settings and quitting. Before its first frame it applies the first-run defaults;
// every showing puts its sub-panels back to the main panel and plays the menu music.

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "ui/choose_chapter.h"
#include "ui/ui_control.h"

namespace game {

class HomeUI : public UIControl {
  DW_COMPONENT(HomeUI, UIControl)
 public:
  /// One entry per chapter, index = chapter index.
  std::vector<dw::Ref<ChooseChapter>> chooseChapter;
  /// Main panel with the buttons.
  dw::Ref<dw::SceneObject> mainHome;
  /// Quit confirmation panel.
  dw::Ref<dw::SceneObject> mainQuit;
  /// Chapter list panel.
  dw::Ref<dw::SceneObject> mainChapters;
  /// Settings panel.
  dw::Ref<dw::SceneObject> mainSettings;
  /// The 3D corner behind the home screen, with the view it is seen from: shown with the home
  /// screen and hidden with it (optional).
  dw::Ref<dw::SceneObject> homeStage;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("chooseChapter", chooseChapter);
    v("mainHome", mainHome);
    v("mainQuit", mainQuit);
    v("mainChapters", mainChapters);
    v("mainSettings", mainSettings);
    v("homeStage", homeStage);
  }

  /// The play button: the tutorial (MenuUI::TutorialsUI) until it has been seen once
  /// (Prefs::SAVE_INTROGAME), afterwards PlayGame.
  void BtnPlay();
  /// Continue: click, the stored chapter started, then the HUD shown and its first item set.
  void PlayGame();
  /// Click; the main panel swapped for the chapter list, which is then filled.
  void BtnShowChapters();
  void BtnHideChapters();
  /// Click; the main panel swapped for the settings panel, or back.
  void BtnShowSettings();
  void BtnHideSettings();
  /// Click; the settings popup shown.
  void ShowSettings();
  /// Click; the main panel swapped for the quit confirmation, or back.
  void ShowQuitGame();
  void HideQuitGame();
  /// Quits the application (no click).
  void QuitGame();
  /// Locks every chapter entry, then unlocks those up to Prefs::LEVEL; with LEVEL past the last
  /// chapter the entries keep the state they had.
  void SpawnChapter();
  /// The first-run defaults: on a fresh installation First_Game 1 and sensitivity 0.5; the
  /// walking speed 15 every time.
  void UpdateSettingsSound();

  void Start() override;
  /// Main panel only, menu music, showRewards set 0.1 s later, the light and an overlay canvas;
  /// the stage behind shown.
  void OnEnable() override;
  /// The stage behind hidden.
  void OnDisable() override;

 private:
  dw::Routine IeShowRewards();
};

}  // namespace game
