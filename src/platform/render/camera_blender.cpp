/*
 * Moves its own object, and the field of view of the Camera on it, to the best enabled virtual
 * camera. Step does the work: it asks ChooseLive for the winner, starts a blend or a cut when that
 * differs from live_, then writes the view through ApplyPose. CameraSystem calls Step when the
 * engine has one; otherwise LateUpdate does. A blend stores only its starting view and reads the
 * target anew at every step, so it follows a moving camera.
 */
#include "platform/render/camera_blender.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/camera_system.h"
#include "platform/render/virtual_camera.h"

namespace dw {

VirtualCamera* CameraBlender::ChooseLive() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* vc : RenderWorld::Get().virtualCameras.items()) {
    if (!best || vc->priority > best->priority ||
        (vc->priority == best->priority && vc->activation() > best->activation()))
      best = vc;
  }
  return best;
}

float CameraBlender::blendProgress() const {
  if (!blending_ || duration_ <= 0.0f) return 1.0f;
  return Clamp01(elapsed_ / duration_);
}

void CameraBlender::Awake() { system_ = gameObject()->engine()->GetSystem<CameraSystem>(); }

void CameraBlender::OnEnable() { RenderWorld::Get().blenders.Add(this, slot); }

void CameraBlender::OnDisable() { RenderWorld::Get().blenders.Remove(slot); }

void CameraBlender::LateUpdate() {
  if (!system_) system_ = gameObject()->engine()->GetSystem<CameraSystem>();
  if (!system_) Step(Time::deltaTime);
}

// A virtual camera without a field of view above 0 leaves the Camera's own value in place.
float CameraBlender::TargetFov(const VirtualCamera& vc) const {
  if (vc.fieldOfView > 0.0f) return vc.fieldOfView;
  const Camera* cam = gameObject()->GetComponent<Camera>();
  return cam ? cam->fieldOfView : fromFov_;
}

void CameraBlender::ApplyPose(Vec3 position, Quat rotation, float fov) {
  transform()->SetPositionAndRotation(position, rotation);
  if (Camera* cam = gameObject()->GetComponent<Camera>()) cam->fieldOfView = fov;
}

void CameraBlender::Step(float deltaTime) {
  VirtualCamera* best = ChooseLive();
  VirtualCamera* current = live_.Get();
  bool justSwitched = false;
  if (best != current) {
    if (!best) {
      // Nothing is live: the view stays where it was.
      live_ = nullptr;
      blending_ = false;
      hadLive_ = false;
      return;
    }
    const Camera* cam = gameObject()->GetComponent<Camera>();
    // Cuts when there was no live view to leave or no time to blend in; duration_ is therefore
    // above 0 whenever blending_ is set.
    if (!hadLive_ || defaultBlendTime <= 0.0f) {
      blending_ = false;
    } else {
      // Blend from wherever the view is now, even from the middle of another blend.
      fromPosition_ = transform()->position();
      fromRotation_ = transform()->rotation();
      fromFov_ = cam ? cam->fieldOfView : 60.0f;
      elapsed_ = 0.0f;
      duration_ = defaultBlendTime;
      blending_ = true;
      justSwitched = true;
    }
    live_ = best;
    hadLive_ = true;
  }
  if (!best) return;
  const Transform* target = best->transform();
  if (!blending_) {
    ApplyPose(target->position(), target->rotation(), TargetFov(*best));
    return;
  }
  // The step that starts a blend shows the starting view unchanged; time counts from the next one.
  if (!justSwitched) elapsed_ += deltaTime;
  float t = Clamp01(elapsed_ / duration_);
  float s = t * t * (3.0f - 2.0f * t);
  ApplyPose(Lerp(fromPosition_, target->position(), s), glm::slerp(fromRotation_, target->rotation(), s),
            LerpUnclamped(fromFov_, TargetFov(*best), s));
  if (t >= 1.0f) blending_ = false;
}

}  // namespace dw
