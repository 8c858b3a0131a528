#pragma once
// CameraBlender: sits on the main camera's object and moves it to the live virtual camera. When
// the live camera changes it blends from where the view was to the new camera over
// `defaultBlendTime` seconds of game time, eased in and out (smoothstep); a blend time of 0
// cuts. The first live camera after none is a cut. It runs after LateUpdate (frame step 6).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

class VirtualCamera;
class CameraSystem;

class CameraBlender : public Component {
  DW_COMPONENT(CameraBlender, Component)
 public:
  CameraBlender() = default;
  CameraBlender(const CameraBlender& o) : Component(o), defaultBlendTime(o.defaultBlendTime) {}

  /// Seconds a change of live camera takes; read when the change happens. 0 cuts.
  float defaultBlendTime = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("defaultBlendTime", defaultBlendTime);
  }

  /// The virtual camera the view follows (null when none is live).
  VirtualCamera* activeVirtualCamera() const { return live_.Get(); }
  bool isBlending() const { return blending_; }
  /// 0..1 through the current blend (1 when not blending).
  float blendProgress() const;

  /// Chooses the live camera and moves the view by `deltaTime` seconds of blend.
  void Step(float deltaTime);

  /// The live camera among the enabled virtual cameras, or null.
  static VirtualCamera* ChooseLive();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Only used when the engine has no CameraSystem (then the blend runs here, after the
  /// LateUpdates that came before it in the list).
  void LateUpdate() override;
  RenderSlot slot;

 private:
  void ApplyPose(Vec3 position, Quat rotation, float fov);
  float TargetFov(const VirtualCamera& vc) const;

  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  Vec3 fromPosition_{0.0f};
  Quat fromRotation_{1, 0, 0, 0};
  float fromFov_ = 60.0f;
  CameraSystem* system_ = nullptr;
};

}  // namespace dw
