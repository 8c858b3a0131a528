#pragma once
// SetCamControl: the first-person look of the player (and of the drone's camera pivot). Every
// frame, unless `moveCamPath`, the touch area's drag turns `tempCamTarget` (pitch clamped to
// minCamAngle..maxCamAngle, yaw unbounded) and the pivot's world rotation is set to it, so other
// code turns the view by writing `tempCamTarget`.

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/render/virtual_camera.h"
#include "player/fixed_touch_field.h"

namespace game {

class SetCamControl : public dw::Component {
  DW_COMPONENT(SetCamControl, dw::Component)
 public:
  /// The look state in degrees: x = pitch, y = yaw.
  dw::Vec2 tempCamTarget{0.0f};
  /// Lowest pitch in degrees.
  float minCamAngle = -15.0f;
  /// Highest pitch in degrees.
  float maxCamAngle = 35.0f;
  /// Base look gain.
  float sensitivityCam = 30.0f;
  /// The HUD's touch area.
  dw::Ref<FixedTouchField> touchField;
  /// The camera pivot that receives the look rotation.
  dw::Ref<dw::Transform> camTarget;
  /// While true the look is frozen.
  bool moveCamPath = false;
  /// The visible body of the drone, hidden while the drone's own camera is steered.
  dw::Ref<dw::Transform> body;

  template <class V>
  void Fields(V& v) {
    v("tempCamTarget", tempCamTarget);
    v("minCamAngle", minCamAngle);
    v("maxCamAngle", maxCamAngle);
    v("sensitivityCam", sensitivityCam);
    v("touchField", touchField);
    v("camTarget", camTarget);
    v("moveCamPath", moveCamPath);
    v("body", body);
  }

  /// One look step: the touch area's drag × frame time × (sensitivity setting + 0.1) ×
  /// sensitivityCam turns the view, then the pivot takes the rotation.
  void PlayerRotation();
  /// Gives first-person control back: joystick shown, drone button enabled, pivot active.
  void SetCamTargetTrue();
  /// Takes first-person control away: pivot inactive, "Step" stopped, joystick zeroed and
  /// hidden, drone button disabled.
  void SetCamTargetFalse();

  /// Takes the HUD's touch area.
  void OnEnable() override;
  /// The look step, then the field-of-view setting given to the view camera below.
  void Update() override;

 private:
  dw::Ref<dw::VirtualCamera> viewCamera_;
  float authoredFieldOfView_ = 0.0f;
};

}  // namespace game
