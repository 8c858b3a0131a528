/*
 * Puts enabled cameras in the RenderWorld list, finds the main one there by its tag, and turns a
 * camera's transform and lens fields into matrices and picking rays. ViewMatrix and
 * ProjectionMatrix carry a world point towards the screen; ScreenPointToRayDirection goes the
 * other way with the same field of view limits. Nothing is cached, so each call reflects the
 * current transform and fields.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace dw {

void Camera::OnEnable() { RenderWorld::Get().cameras.Add(this, slot); }
void Camera::OnDisable() { RenderWorld::Get().cameras.Remove(slot); }

Camera* Camera::main() {
  for (Camera* c : RenderWorld::Get().cameras.items())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

Mat4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  Vec3 p = t->position();
  Quat q = t->rotation();
  Vec3 r = q * kRight, u = q * kUp, f = q * kForward;
  // Our world is left-handed with +Z forward; OpenGL's eye space is right-handed looking down
  // -Z. The rows right, up, -forward make that change of hand in this one place.
  Mat4 v(1.0f);
  v[0][0] = r.x;
  v[1][0] = r.y;
  v[2][0] = r.z;
  v[3][0] = -glm::dot(r, p);
  v[0][1] = u.x;
  v[1][1] = u.y;
  v[2][1] = u.z;
  v[3][1] = -glm::dot(u, p);
  v[0][2] = -f.x;
  v[1][2] = -f.y;
  v[2][2] = -f.z;
  v[3][2] = glm::dot(f, p);
  return v;
}

// The limits keep the projection finite: near stays above 0, far beyond near, and the angle short
// of 0 and 180 degrees.
Mat4 Camera::ProjectionMatrix(float aspect) const {
  float nearPlane = std::max(nearClipPlane, 1e-4f);
  float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  float fov = Clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(fov * kDeg2Rad, std::max(aspect, 1e-4f), nearPlane, farPlane);
}

Vec3 Camera::ScreenPointToRayDirection(Vec2 screen, Vec2 screenSize) const {
  const Vec2 size(std::max(screenSize.x * viewportRect.z, 1.0f),
                  std::max(screenSize.y * viewportRect.w, 1.0f));
  const Vec2 origin(screenSize.x * viewportRect.x, screenSize.y * viewportRect.y);
  // Maps the viewport to -1..1: in a full view 800 pixels wide, x = 600 gives 600 / 800 × 2 - 1 =
  // 0.5.
  const Vec2 ndc = (screen - origin) / size * 2.0f - Vec2(1.0f);
  const float halfHeight = std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
  const Transform* t = transform();
  const Vec3 direction =
      t->forward() + t->right() * (ndc.x * halfHeight * size.x / size.y) + t->up() * (ndc.y * halfHeight);
  return glm::normalize(direction);
}

}  // namespace dw
