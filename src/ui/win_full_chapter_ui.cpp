#include "ui/win_full_chapter_ui.h"

#include "core/not_built_yet.h"

namespace game {

void WinFullChapterUI::NoThanks() { NotBuiltYet("WinFullChapterUI.NoThanks"); }

}  // namespace game
