#include "ui/loading_manager.h"

#include "platform/app/target_tweens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

namespace {
constexpr int kGameScene = 1;

void LoadGameScene() { dw::Engine::Get().LoadScene(kGameScene); }
}  // namespace

void LoadingManager::Start() { MoveImageAnim(); }

void LoadingManager::MoveImageAnim() {
  dw::Image* bar = slider;
  if (!bar) {
    dw::Log("{}: no loading bar; the game scene loads after {} s all the same", name(), timeLoading);
    StartRoutine(IeLoadWithoutBar());
    return;
  }
  // A scene file cannot name an image's draw type, so the bar is made a filled image here.
  if (bar->type == dw::ImageType::Simple) bar->type = dw::ImageType::Filled;
  dw::FillAmount(bar, 1.0f, timeLoading).SetEase(dw::Ease::Linear).OnComplete(LoadGameScene);
}

dw::Routine LoadingManager::IeLoadWithoutBar() {
  co_await dw::Wait(timeLoading);
  LoadGameScene();
}

}  // namespace game
