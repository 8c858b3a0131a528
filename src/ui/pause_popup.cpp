#include "ui/pause_popup.h"

#include "core/not_built_yet.h"

namespace game {

void PausePopup::Hide() { NotBuiltYet("PausePopup.Hide"); }
void PausePopup::BackToHome() { NotBuiltYet("PausePopup.BackToHome"); }

}  // namespace game
