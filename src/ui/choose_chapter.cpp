#include "ui/choose_chapter.h"

#include "core/not_built_yet.h"

namespace game {

void ChooseChapter::PlayChapter() { NotBuiltYet("ChooseChapter.PlayChapter"); }

}  // namespace game
