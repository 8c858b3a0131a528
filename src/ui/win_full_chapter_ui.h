#pragma once
// WinFullChapterUI: the win screen after the last chapter.

#include "ui/ui_control.h"

namespace game {

class WinFullChapterUI : public UIControl {
  DW_COMPONENT(WinFullChapterUI, UIControl)
 public:
  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
  }

  /// The button that leaves the screen; not built yet (logs one line).
  void NoThanks();
};

}  // namespace game
