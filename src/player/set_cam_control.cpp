#include "player/set_cam_control.h"

#include "core/audio_manager.h"
#include "core/game_settings.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kSensitivityFloor = 0.1f;
// The look input is already a movement per frame (pointer pixels, or the stick's turn rate times
// the frame time). Scaling it by the frame time again made the view turn slower the higher the
// frame rate; a fixed 60 Hz frame keeps the tuned feel at 60 frames per second at every rate.
constexpr float kLookFrame = 1.0f / 60.0f;

GamePlayUI* Hud() { return UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr; }

void SetDroneButton(GamePlayUI& hud, bool enabled) {
  if (dw::SceneObject* button = hud.btnChangeCamDrone)
    if (auto* b = button->GetComponent<dw::Button>()) b->SetEnabled(enabled);
}
}  // namespace

void SetCamControl::OnEnable() {
  if (GamePlayUI* hud = Hud()) touchField = hud->fixedTouchField;
  if (!viewCamera_) {
    viewCamera_ = gameObject()->GetComponentInChildren<dw::VirtualCamera>(true);
    if (dw::VirtualCamera* view = viewCamera_) authoredFieldOfView_ = view->fieldOfView;
  }
}

void SetCamControl::Update() {
  if (!moveCamPath) PlayerRotation();
  if (dw::VirtualCamera* view = viewCamera_) {
    const float chosen = GameSettings::FieldOfView();
    view->fieldOfView = chosen > 0.0f ? chosen : authoredFieldOfView_;
  }
}

void SetCamControl::PlayerRotation() {
  dw::Vec2 drag(0.0f);
  if (FixedTouchField* field = touchField) drag = field->TouchDist;
  const dw::Vec2 d = drag * kLookFrame * (Prefs::SAVESENDITIVITY() + kSensitivityFloor) * sensitivityCam;
  const float pitch = GameSettings::InvertLookY() ? -d.y : d.y;
  tempCamTarget.x = dw::Clamp(tempCamTarget.x - pitch, minCamAngle, maxCamAngle);
  tempCamTarget.y = tempCamTarget.y + d.x;
  if (dw::Transform* pivot = camTarget)
    pivot->SetEulerAngles(dw::Vec3(tempCamTarget.x, tempCamTarget.y, 0.0f));
}

void SetCamControl::SetCamTargetTrue() {
  if (GamePlayUI* hud = Hud()) {
    if (dw::FloatingJoystick* stick = hud->floatingJoystick) stick->gameObject()->SetActive(true);
    SetDroneButton(*hud, true);
  }
  if (dw::Transform* pivot = camTarget) pivot->gameObject()->SetActive(true);
}

void SetCamControl::SetCamTargetFalse() {
  if (dw::Transform* pivot = camTarget) pivot->gameObject()->SetActive(false);
  if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
  if (GamePlayUI* hud = Hud()) {
    if (dw::FloatingJoystick* stick = hud->floatingJoystick) {
      stick->SetInput(dw::Vec2(0.0f));
      stick->ShowBackground(false);
      stick->gameObject()->SetActive(false);
    }
    SetDroneButton(*hud, false);
  }
}

}  // namespace game
