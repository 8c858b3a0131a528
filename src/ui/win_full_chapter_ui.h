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

  /// Menu music, light, overlay canvas, the result event and the result sound.
  void OnEnable() override;

  /// The button that leaves the screen: home.
  void NoThanks();
};

}  // namespace game
