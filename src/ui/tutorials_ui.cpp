#include "ui/tutorials_ui.h"

#include "core/not_built_yet.h"

namespace game {

void TutorialsUI::NextScene1() { NotBuiltYet("TutorialsUI.NextScene1"); }
void TutorialsUI::NextScene2() { NotBuiltYet("TutorialsUI.NextScene2"); }
void TutorialsUI::CutScene1() { NotBuiltYet("TutorialsUI.CutScene1"); }
void TutorialsUI::CuteScene2() { NotBuiltYet("TutorialsUI.CuteScene2"); }
void TutorialsUI::NhayNhayLight() { NotBuiltYet("TutorialsUI.NhayNhayLight"); }

}  // namespace game
