/*
 * Holds what the result screens have in common: one activation routine plus the click and
 * analytics helpers. Audio manager, analytics services and game controller are looked up on each
 * call and may be absent, in which case that step is skipped or a default used.
 */
#include "ui/result_screen.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"

namespace game {

void ResultClick() {
  if (AudioManager* audio = AudioManager::ins; audio && audio->sourceClick) audio->Click();
}

void ResultLogEvent(const std::string& name) {
  if (dw::Services* services = dw::Services::Current()) services->analytics().LogEvent(name);
}

void ActivateResultScreen(UIControl& screen, const std::string& eventPrefix, bool lose,
                          const std::string& sound) {
  AudioManager* audio = AudioManager::ins;
  if (audio) {
    if (audio->sourceBackGroundIngame) audio->StopBackGroundIngame();
    if (audio->sourceBackGround) audio->PlayBackGround();
  }
  screen.ShowLight();
  if (dw::Canvas* c = screen.canvas) c->renderMode = dw::RenderMode::ScreenSpaceOverlay;
  const int numLevel = GameController::ins ? GameController::ins->numLevel : 0;
  // The suffix is one above numLevel, so numLevel 2 logs the prefix followed by 3; without a
  // controller it is 1.
  ResultLogEvent(eventPrefix + std::to_string(numLevel + 1));
  if (!audio) return;
  if (lose) audio->StopOther("Step");
  audio->PlayOther(sound);
}

}  // namespace game
