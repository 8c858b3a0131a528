#pragma once
// The pooled state of one tween or sequence. Private to the tween system.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/tween/curve_path.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace dw {
class SceneObject;
}

namespace dw::detail {

enum class TweenKind : uint8_t { Value, Slerp, Shake, Jump, Path, Sequence, Call };
enum class ShakeStyle : uint8_t { Add, Rotate };

inline constexpr uint32_t kNoParent = 0xffffffffu;

struct TweenRecord;

/// Reads and writes the tweened value of a target, packed into a Vec4.
struct TweenAccess {
  Vec4 (*read)(TweenRecord& r, Object* target);
  void (*write)(TweenRecord& r, Object* target, const Vec4& value);
};

struct SequenceItem {
  double start = 0.0;
  uint32_t index = 0;  // the tween, unless this is a callback
  bool isCallback = false;
  bool fired = false;
  std::function<void()> callback;
};

struct TweenRecord {
  // Identity and state.
  uint32_t generation = 1;
  uint32_t version = 0;  // bumped by controls that move the tween, so running updates stop
  uint32_t parent = kNoParent;
  bool alive = false;
  bool inList = false;  // its index is in the system's list of top-level tweens
  bool paused = false;
  bool everUpdated = false;
  bool everSeeked = false;
  bool started = false;
  bool finished = false;
  bool unscaled = false;
  bool relative = false;
  bool euler = false;
  bool fadeOut = true;
  TweenKind kind = TweenKind::Value;
  ShakeStyle shakeStyle = ShakeStyle::Add;
  uint8_t dims = 3;
  uint8_t axis = 0;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
  PathType pathType = PathType::Linear;
  int loops = 1;
  float duration = 0.0f;
  float delay = 0.0f;
  float overshoot = kDefaultOvershoot;

  // Fields every update touches, kept together.
  double position = 0.0;     // seconds since the tween began, delay included
  double invDuration = 0.0;  // set when the tween starts
  ObjectId targetId;
  ObjectId ownerId;
  SceneObject* host = nullptr;       // the target's object; valid while the target resolves
  SceneObject* ownerHost = nullptr;  // valid while the owner resolves
  Object* liveTarget = nullptr;      // the target as resolved for the current update
  const TweenAccess* access = nullptr;
  Vec4 start{0.0f};
  Vec4 end{0.0f};
  Vec4 change{0.0f};

  double createdTime = 0.0;
  double createdUnscaled = 0.0;
  ObjectId hostId;
  Vec4 param{0.0f};          // the end value as given (or offset when relative; shake strength)
  Vec4 extra{0.0f};          // jump: power, count; shake: vibrato, randomness
  std::vector<Vec3> points;  // path points as given, or shake waypoints
  CurvePath curve;
  std::function<Vec4(Object*)> getFn;
  std::function<void(Object*, const Vec4&)> setFn;

  // Callbacks.
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // Sequences: items ordered by start time, the loop and timeline time reached.
  std::vector<SequenceItem> items;
  double lastItemStart = 0.0;
  int seqLoop = 0;
  double seqTime = 0.0;
};

}  // namespace dw::detail
