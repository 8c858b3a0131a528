#include "ui/quit_game_popup.h"

#include "core/not_built_yet.h"

namespace game {

void QuitGamePopup::QuitGame() { NotBuiltYet("QuitGamePopup.QuitGame"); }
void QuitGamePopup::BackToHome() { NotBuiltYet("QuitGamePopup.BackToHome"); }

}  // namespace game
