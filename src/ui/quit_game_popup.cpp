#include "ui/quit_game_popup.h"

namespace game {

void QuitGamePopup::QuitGame() {}
void QuitGamePopup::BackToHome() {}

}  // namespace game
