/*
 * Evaluates one track at a clip time, clamping outside the keys and blending between the two
 * neighbours inside.
 */
#include "platform/anim/anim_clip.h"

#include <algorithm>

namespace dw {

Vec4 AnimTrack::Sample(float t) const {
  if (keys.empty()) return Vec4(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const AnimKey& k) { return time < k.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  if (interpolation == AnimInterpolation::Stepped || property == AnimTrackProperty::Active) return a.value;
  float span = b.time - a.time;
  // Keys at 1 s and 3 s sampled at 1.5 s give u = 0.25.
  float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

}  // namespace dw
