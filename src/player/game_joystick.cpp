/*
 * Feeds one movement stick from two sources, a finger and the Move action, and runs the same press
 * and release effects for both. A finger has priority: while it holds the stick, Update leaves the
 * input alone. moveDriven_ records that the action has started the effects, so they run on a
 * change and not on each frame.
 */
#include "player/game_joystick.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/input/action_map.h"
#include "platform/tween/tween_animation.h"
#include "ui/popup_manager.h"

namespace game {

namespace {
bool Shown(const dw::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

bool PopupShown() {
  const PopupManager* popups = PopupManager::ins;
  return popups && (Shown(popups->pausePopup.Get()) || Shown(popups->itemRewardsPopup.Get()) ||
                    Shown(popups->settingsPopup.Get()));
}

void SetSway(bool on) {
  GameController* gc = GameController::ins;
  dw::SceneObject* remote = gc ? gc->remoteControl.Get() : nullptr;
  if (!remote || !remote->activeInHierarchy()) return;
  if (auto* sway = remote->GetComponent<dw::TweenAnimation>()) sway->SetEnabled(on);
}
}  // namespace

void GameJoystick::Start() {
  FloatingJoystick::Start();
  if (Prefs::LEVEL() == 0) ShowBackground(true);
}

void GameJoystick::PressHooks() {
  SetSway(true);
  GameController* gc = GameController::ins;
  const bool droneView = gc && gc->droneControl && gc->droneControl->activeSelf();
  if (!droneView && AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_STEP);
}

void GameJoystick::ReleaseHooks() {
  SetSway(false);
  // The stop has no drone check, so steps that began before the drone view opened still end.
  if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
}

void GameJoystick::OnPress(dw::PointerEventData&) {
  // Keys already walking: the finger takes over the steps that are playing.
  if (!moveDriven_) PressHooks();
  // Cleared so that keys still down after the finger lifts count as a new start and run the press
  // effects again.
  moveDriven_ = false;
}

void GameJoystick::OnRelease(dw::PointerEventData&) { ReleaseHooks(); }

void GameJoystick::Update() {
  const bool playing = !PopupShown();
  if (dw::ActionMap* actions = dw::ActionMap::Current()) actions->SetGameplay(playing);
  if (isHeld()) return;
  // A popup zeroes the walk, which sends walking keys through the release branch below.
  const dw::Vec2 walk = playing ? dw::Actions::Move() : dw::Vec2(0.0f);
  if (walk != dw::Vec2(0.0f)) {
    if (!moveDriven_) {
      moveDriven_ = true;
      PressHooks();
    }
    SetInput(walk);
  } else if (moveDriven_) {
    moveDriven_ = false;
    ReleaseHooks();
    ResetInput();
  }
}

void GameJoystick::OnDisable() {
  FloatingJoystick::OnDisable();
  moveDriven_ = false;
  // Update no longer refreshes this flag once the component is disabled.
  if (dw::ActionMap* actions = dw::ActionMap::Current()) actions->SetGameplay(false);
}

}  // namespace game
