#pragma once
// SplineFollower: carries its object along a SplinePath at a speed. Nothing moves until
// `follow` is set (in data, or by SetFollow / Play); then every frame the object is placed
// `distance` units along the spline and `distance` grows by speed times the frame's game time.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/tween/spline_path.h"

namespace dw {

/// What a follower does when it reaches the end of its spline. Values are explicit for data.
enum class SplineEndMode : int32_t {
  /// Stays on the last point and clears `follow`.
  Stop = 0,
  /// Carries on from the first point.
  Loop = 1,
  /// Turns round and travels back, for ever.
  PingPong = 2,
};

class SplineFollower : public Component {
  DW_COMPONENT(SplineFollower, Component)
 public:
  SplineFollower() = default;
  /// A copy starts travelling forwards.
  SplineFollower(const SplineFollower& o)
      : Component(o),
        spline(o.spline),
        speed(o.speed),
        follow(o.follow),
        endMode(o.endMode),
        distance(o.distance),
        alignToPath(o.alignToPath) {}

  /// The path to follow.
  Ref<SplinePath> spline;
  /// Units per second along the spline.
  float speed = 1.0f;
  /// Moving while set.
  bool follow = false;
  SplineEndMode endMode = SplineEndMode::Stop;
  /// Units from the first point of the spline: where the object is (or starts).
  float distance = 0.0f;
  /// Turns the object to face its direction of travel.
  bool alignToPath = false;

  template <class V>
  void Fields(V& v) {
    v("spline", spline);
    v("speed", speed);
    v("follow", follow);
    v("endMode", endMode);
    v("distance", distance);
    v("alignToPath", alignToPath);
  }

  void SetFollow(bool on) { follow = on; }
  /// Sets it going.
  void Play() { follow = true; }
  void Stop() { follow = false; }
  /// True once a follower with the Stop end mode has reached the end.
  bool isAtEnd() const { return atEnd_; }
  /// +1 travelling forwards, -1 backwards (ping-pong).
  float direction() const { return direction_; }

  void Update() override;

 private:
  void Place(const SplinePath& path);

  float direction_ = 1.0f;
  bool atEnd_ = false;
  bool warned_ = false;
};

}  // namespace dw
