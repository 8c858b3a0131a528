#include "ui/tutorial_controller.h"

namespace game {

void TutorialController::Awake() { ins = this; }

}  // namespace game
