#include "ui/win_full_chapter_ui.h"

namespace game {

void WinFullChapterUI::NoThanks() {}

}  // namespace game
