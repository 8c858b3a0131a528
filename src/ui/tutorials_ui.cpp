#include "ui/tutorials_ui.h"

namespace game {

void TutorialsUI::NextScene1() {}
void TutorialsUI::NextScene2() {}
void TutorialsUI::CutScene1() {}
void TutorialsUI::CuteScene2() {}
void TutorialsUI::NhayNhayLight() {}

}  // namespace game
