#include "ui/pause_popup.h"

namespace game {

void PausePopup::Hide() {}
void PausePopup::BackToHome() {}

}  // namespace game
