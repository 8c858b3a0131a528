#pragma once
// A colour object of a colour puzzle, or one key of the four-digit code keypad.

#include <string>

#include "platform/core/routine.h"
#include "platform/ui/text.h"
#include "player/items.h"

namespace game {

class MiniGameChangeColor : public Items {
  DW_COMPONENT(MiniGameChangeColor, Items)
 public:
  /// Index of the colour shown now.
  int count = 0;
  /// Number of colours cycled through.
  int maxCount = 0;
  /// Index of the right colour.
  int colorEnemy = 0;
  /// The keypad display.
  dw::Ref<dw::Text> textMeshCode;
  /// The right code, digits joined by single spaces.
  std::string textCode = "5 2 9 4";
  /// The code last entered.
  std::string codecheck;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("count", count);
    v("maxCount", maxCount);
    v("colorEnemy", colorEnemy);
    v("textMeshCode", textMeshCode);
    v("textCode", textCode);
    v("codecheck", codecheck);
  }

  /// Shows the next colour; checkMiniGame holds while it is the right one.
  void MiniGame1Map1() override;
  /// Enters this key's digit; the fourth digit checks the code.
  void MiniGameChooseTrueColor() override;

 private:
  dw::Routine CheckCode(bool right);
  void SetKeysEnabled(bool enabled);
  void Display(const char* text, dw::Color colour);
};

}  // namespace game
