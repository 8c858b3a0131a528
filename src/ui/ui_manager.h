#pragma once
// UIManager: switches the full-screen menus. Exactly one menu is shown at a time; before its
// first frame the home screen is shown and every other menu hidden.

#include "platform/core/ref.h"
#include "ui/game_play_ui.h"
#include "ui/home_ui.h"
#include "ui/intro_ui.h"
#include "ui/lose_ui.h"
#include "ui/tutorials_ui.h"
#include "ui/ui_control.h"
#include "ui/win_full_chapter_ui.h"
#include "ui/win_ui.h"

namespace game {

class UIManager : public UIControl {
  DW_COMPONENT(UIManager, UIControl)
 public:
  /// The menu manager of the scene, set on creation; reads null when there is none.
  static inline dw::Ref<UIManager> ins;

  dw::Ref<GamePlayUI> gamePlay;
  dw::Ref<TutorialsUI> tutorialsUI;
  dw::Ref<HomeUI> homeUI;
  dw::Ref<LoseUI> loseUI;
  dw::Ref<WinUI> winUI;
  dw::Ref<WinFullChapterUI> winFullChapterUI;
  dw::Ref<IntroUI> introUI;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("gamePlay", gamePlay);
    v("tutorialsUI", tutorialsUI);
    v("homeUI", homeUI);
    v("loseUI", loseUI);
    v("winUI", winUI);
    v("winFullChapterUI", winFullChapterUI);
    v("introUI", introUI);
  }

  /// Shows exactly `menu` and hides the six others, calling Show on them in the fixed order
  /// gamePlay, homeUI, loseUI, winUI, winFullChapterUI, tutorialsUI, introUI. So leaving the HUD
  /// runs its deactivation before the next menu's activation. None hides all seven. Popups are
  /// left as they are. An empty menu field is skipped.
  void ShowUI(MenuUI menu);
  /// ShowUI by the menu's number, for scene bindings; a number that names no menu hides all.
  void ShowUIValue(int menu);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
