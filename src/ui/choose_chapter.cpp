#include "ui/choose_chapter.h"

namespace game {

void ChooseChapter::PlayChapter() {}

}  // namespace game
