/*
 * Stops the menu music when the intro opens and all sound when it is skipped.
 */
#include "ui/intro_ui.h"

#include "core/audio_manager.h"
#include "platform/ui/canvas.h"
#include "ui/result_screen.h"

namespace game {

void IntroUI::OnEnable() {
  // The music is stopped only when its source is set.
  if (AudioManager* audio = AudioManager::ins; audio && audio->sourceBackGround) audio->StopBackGround();
  if (dw::Canvas* c = canvas) c->renderMode = dw::RenderMode::ScreenSpaceOverlay;
  ShowLight();
}

void IntroUI::SkipIntro() {
  if (AudioManager* audio = AudioManager::ins) audio->StopAllSound();
  ResultClick();
}

}  // namespace game
