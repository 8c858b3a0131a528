#pragma once
// HomeUI: the home screen, the first menu of the game scene. Its operations are not built yet:
// each logs one line the first time it is called.

#include <vector>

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

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("chooseChapter", chooseChapter);
    v("mainHome", mainHome);
    v("mainQuit", mainQuit);
    v("mainChapters", mainChapters);
    v("mainSettings", mainSettings);
  }

  /// The play button.
  void PlayGame();
  void BtnShowChapters();
  void BtnHideChapters();
  void BtnShowSettings();
  void BtnHideSettings();
  /// The settings button.
  void ShowSettings();
  void ShowQuitGame();
  void HideQuitGame();
  /// The quit confirmation.
  void QuitGame();
  /// Fills the chapter list from the unlocked chapters.
  void SpawnChapter();
  /// The first-run sound defaults.
  void UpdateSettingsSound();
};

}  // namespace game
