#include "ui/intro_ui.h"

#include "core/not_built_yet.h"

namespace game {

void IntroUI::SkipIntro() { NotBuiltYet("IntroUI.SkipIntro"); }

}  // namespace game
