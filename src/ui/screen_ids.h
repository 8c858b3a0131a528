#pragma once
// Which menu, popup and screen-light preset is meant. The values are fixed: scene bindings and
// saved settings write them as numbers.

#include <cstdint>

namespace game {

/// The full-screen menus of the game scene; exactly one is shown at a time (None: none is).
enum class MenuUI : int32_t {
  None = 0,
  GamePlay = 1,
  HomeUI = 2,
  LoseUI = 3,
  WinUI = 4,
  WinFullChapterUI = 5,
  TutorialsUI = 6,
  IntroUI = 7,
};

/// The popups over the menus. QuitGame has no popup of its own: showing it hides all three.
enum class PopupUI : int32_t {
  None = 0,
  Pause = 1,
  ItemRewards = 2,
  Settings = 3,
  QuitGame = 4,
};

/// Light preset of a screen; the value indexes `UIControl::colors` and `rotationLight`.
enum class LightScreen : int32_t {
  HOME = 0,
  INGAME = 1,
  LOSE = 2,
  WIN = 3,
  SELECTCHAPTER = 4,
  WINFULLCHAPTER = 5,
  TUTORIALS = 6,
  INTROUI = 7,
};

}  // namespace game
