/*
 * Confirms or cancels leaving the application; cancelling slides the panel away before hiding it.
 */
#include "ui/quit_game_popup.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "ui/result_screen.h"

namespace game {

namespace {
constexpr dw::Vec3 kAwayPosition{0.0f, 850.0f, 0.0f};
constexpr float kAwayTime = 0.3f;
}  // namespace

void QuitGamePopup::OnEnable() {
  // BackToHome leaves the panel at y 850, so the next opening must bring it back to the origin.
  if (dw::Transform* panel = objectMain) panel->SetLocalPosition(dw::Vec3(0.0f));
}

void QuitGamePopup::QuitGame() {
  ResultClick();
  dw::LogLine("quit confirmed");
  dw::Engine::Get().Quit();
}

void QuitGamePopup::BackToHome() {
  ResultClick();
  dw::Transform* panel = objectMain;
  if (!panel) {
    Show(false);
    return;
  }
  // The popup may be gone when the slide ends, hence the checked Ref.
  dw::Ref<QuitGamePopup> self = this;
  dw::Tweens::LocalMove(panel, kAwayPosition, kAwayTime)
      .SetEase(dw::Ease::OutExpo)
      .SetOwner(this)
      .OnComplete([self] {
        if (QuitGamePopup* popup = self) popup->Show(false);
      });
}

}  // namespace game
