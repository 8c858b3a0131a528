#include "ui/intro_ui.h"

namespace game {

void IntroUI::SkipIntro() {}

}  // namespace game
