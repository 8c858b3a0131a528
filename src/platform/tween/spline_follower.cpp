/*
 * Moves a distance along a spline each Update, settles it by the end mode, then has Place turn it
 * into a position and, if asked, a facing.
 */
#include "platform/tween/spline_follower.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dw {

void SplineFollower::Update() {
  if (!follow) return;
  SplinePath* path = spline.Get();
  if (!path) {
    if (!warned_) Log("SplineFollower on {}: no spline to follow; stopped", name());
    warned_ = true;
    follow = false;
    return;
  }
  float length = path->length();
  if (length <= 0.0f) {
    distance = 0.0f;
    Place(*path);
    return;
  }
  atEnd_ = false;
  // Clamped before the step, since the path may have become shorter since the last frame.
  distance = Clamp(distance, 0.0f, length) + speed * Time::deltaTime * direction_;
  switch (endMode) {
    case SplineEndMode::Stop:
      if (distance >= length || distance <= 0.0f) {
        distance = distance >= length ? length : 0.0f;
        follow = false;
        atEnd_ = true;
      }
      break;
    case SplineEndMode::Loop:
      // fmod keeps the sign: on a length of 10, -3 stays -3 and the next line makes it 7.
      distance = std::fmod(distance, length);
      if (distance < 0.0f) distance += length;
      break;
    case SplineEndMode::PingPong:
      // A bounce off either end reflects the overshoot back onto the spline.
      for (int i = 0; i < 8 && (distance > length || distance < 0.0f); ++i) {
        // On a length of 10, 12 becomes 8 and -3 becomes 3.
        distance = distance > length ? 2.0f * length - distance : -distance;
        direction_ = -direction_;
      }
      distance = Clamp(distance, 0.0f, length);
      break;
  }
  Place(*path);
}

void SplineFollower::Place(const SplinePath& path) {
  Transform* t = transform();
  t->SetPosition(path.PointAt(distance));
  if (alignToPath) {
    // A negative speed and a backward direction cancel out.
    float sign = speed * direction_ < 0.0f ? -1.0f : 1.0f;
    t->SetRotation(LookRotation(path.TangentAt(distance) * sign));
  }
}

}  // namespace dw
