#pragma once
// CameraShake: the rotation shake of a monster's kill view. The T key shakes it too (and logs
// "shake"), to try the shake out on a desktop.

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace game {

class CameraShake : public dw::Component {
  DW_COMPONENT(CameraShake, dw::Component)
 public:
  /// The transform that is shaken.
  dw::Ref<dw::Transform> shake;
  /// Length of the shake in seconds.
  float timeShake = 3.0f;
  /// Rotation strength in degrees.
  float vibration = 20.0f;

  template <class V>
  void Fields(V& v) {
    v("shake", shake);
    v("timeShake", timeShake);
    v("vibration", vibration);
  }

  /// Shakes `shake` in rotation for timeShake seconds, vibration degrees on every axis, fading out;
  /// nothing while camera shakes are switched off in the settings.
  void ShakeCamera();
  void Update() override;
};

}  // namespace game
