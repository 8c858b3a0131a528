/*
 * Freezes the game through the global time scale while the popup is open, and gives two ways out:
 * resuming, or leaving for the home screen. Both cancel the pending stop before setting the scale
 * to 1.
 */
#include "ui/pause_popup.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/manager_ads.h"
#include "ui/result_screen.h"
#include "ui/ui_helpers.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kStopDelay = 0.31f;
constexpr size_t kImageOpen = 0;
constexpr size_t kImageNormal = 1;
}  // namespace

void PausePopup::OnEnable() {
  SetPauseButton(false, kImageOpen);
  // Hide leaves the panel scaled away, so each opening restores its full size.
  if (dw::Transform* panel = objectMain) panel->SetLocalScale(dw::Vec3(1.0f));
  StartRoutine(IePause());
}

void PausePopup::OnDisable() { SetPauseButton(true, kImageNormal); }

dw::Routine PausePopup::IePause() {
  co_await dw::Wait(kStopDelay);
  dw::Time::timeScale = 0.0f;
}

void PausePopup::SetPauseButton(bool enabled, size_t image) {
  dw::SceneObject* button = pauseButton;
  if (!button) return;
  if (auto* b = button->GetComponent<dw::Button>()) b->SetEnabled(enabled);
  // An index past the end of imgButtonPause keeps the current sprite; the button is still
  // switched.
  if (auto* i = button->GetComponent<dw::Image>(); i && image < imgButtonPause.size())
    i->sprite = imgButtonPause[image];
}

void PausePopup::Hide() {
  ResultClick();
  // A resume inside the first 0.31 s must not be undone by the stop still waiting.
  StopAllRoutines();
  // Time runs again before the panel has finished closing.
  dw::Time::timeScale = 1.0f;
  ClosePopupAnimated(objectMain, gameObject());
}

void PausePopup::BackToHome() {
  // Leaving after 0.2 s, for example, finds the stop still waiting; firing later, it would freeze
  // the home screen.
  StopAllRoutines();
  dw::Time::timeScale = 1.0f;
  Show(false);
  ResultClick();
  if (ManagerAds* ads = ManagerAds::ins) ads->ShowInterstitial();
  if (AudioManager* audio = AudioManager::ins) audio->StopAllSound();
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::HomeUI);
  if (GameController* controller = GameController::ins) {
    controller->inGame = false;
    if (MapController* map = controller->mapController) dw::Destroy(map->gameObject());
  }
}

}  // namespace game
