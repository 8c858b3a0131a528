#pragma once
// AnimClip: keyframed tracks on the animator's object and its children, and events at times.
// A clip is immutable once loaded; its values are pure functions of clip time, so it can be
// sampled anywhere (tests sample it directly).

#include <string>
#include <vector>

#include "platform/core/method_registry.h"
#include "platform/math/math.h"

namespace dw {

struct ColorProperty;
using AnimColorProperty = ColorProperty;

/// What a track drives on its target object.
enum class AnimTrackProperty {
  Position,  ///< local position (x, y, z)
  Rotation,  ///< local Euler angles in degrees (x, y, z), interpolated per axis
  Scale,     ///< local scale (x, y, z)
  Active,    ///< the object's active flag (x: 0 or 1), always stepped
  Color,     ///< a registered colour property of a component (r, g, b, a)
};

enum class AnimInterpolation { Linear, Stepped };

struct AnimKey {
  float time = 0.0f;  ///< seconds from the start of the clip
  Vec4 value{0.0f};
};

struct AnimTrack {
  /// Names from the animator's object down to the target ("" is the object itself).
  std::string path;
  AnimTrackProperty property = AnimTrackProperty::Position;
  /// For colour tracks: the registered property (never null for a loaded colour track).
  const AnimColorProperty* color = nullptr;
  AnimInterpolation interpolation = AnimInterpolation::Linear;
  /// Keys in time order; at least one.
  std::vector<AnimKey> keys;

  /// The value at clip time `t` (before the first key: the first value; after the last: the last).
  Vec4 Sample(float t) const;
};

/// An event: at `time`, the operation `operation` is called with `argument` on the components of
/// the animator's object.
struct AnimEvent {
  float time = 0.0f;
  std::string operation;
  MethodArg argument;
};

struct AnimClip {
  std::string name;
  /// Seconds; 0 for a clip that only holds a pose.
  float length = 0.0f;
  std::vector<AnimTrack> tracks;
  /// Events in time order (equal times keep file order).
  std::vector<AnimEvent> events;
};

}  // namespace dw
