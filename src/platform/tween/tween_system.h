#pragma once
// TweenSystem: owns and advances every tween of the engine. It runs in frame step 5 after the
// routines, in scaled time (tweens set to unscaled use the real frame time), and before the
// animators (SystemOrder::kTweens). Game code does not talk to it directly; it uses the
// shortcuts in tweens.h and the Tween handles they return.
//
// Per frame, for each tween in creation order: a tween whose target (or owner) is destroyed,
// or queued for destruction, dies silently; otherwise it moves on by the frame's time. A tween
// made during a frame gets no time in that frame (it starts counting at the game time it was
// made, like a routine's wait), so a tween of d seconds ends in the first frame whose game time
// is at least its making time + delay + d. On the update that reaches the end, the end value
// is written, then the completion callback runs, then the tween is gone. Tweens run on
// inactive objects. Records are pooled: a steady frame allocates nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/math/math.h"
#include "platform/tween/curve_path.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace dw {

class Engine;
class Object;
class Transform;

namespace detail {
struct TweenRecord;
struct TweenAccess;
enum class TweenKind : uint8_t;
}  // namespace detail

class TweenSystem : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The tween system of the running engine, or null when none was added.
  static TweenSystem* Current();
  /// Adds a tween system to `engine` at SystemOrder::kTweens unless it has one; returns it. The runner calls
  /// it when it builds the engine; tests do too.
  static TweenSystem& Install(Engine& engine);

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  /// Kills every tween without callbacks.
  void Shutdown() override;

  /// Tweens and sequences that run on their own (not placed in a sequence) and are alive.
  int activeCount() const;

  /// Kills every tween on `target` (a component, a transform, or a scene object: then also
  /// the tweens of its components); with `complete` they jump to their ends and call their
  /// completion callbacks first. Returns how many there were.
  int Kill(Object* target, bool complete = false);
  /// Rewinds every tween on `target` (see Kill for what counts); returns how many.
  int Rewind(Object* target);
  /// Pauses or plays every tween on `target`; returns how many.
  int Pause(Object* target);
  int Play(Object* target);
  /// Number of alive tweens on `target`.
  int Count(Object* target) const;
  /// Kills every tween, without callbacks.
  void KillAll();

  // Building blocks of the shortcuts in tweens.h.

  /// A tween of a value of `dims` floats (1..4) read and written through `get` and `set`;
  /// `slerp` interpolates a rotation (a Quat packed x, y, z, w). `target` may be null (the
  /// tween then never dies by itself; give it an owner).
  Tween NewValue(Object* target, int dims, bool slerp, std::function<Vec4(Object*)> get,
                 std::function<void(Object*, const Vec4&)> set, Vec4 end, float duration);
  /// A tween of a transform value through one of the built-in accessors.
  Tween NewTransform(Transform* target, const detail::TweenAccess& access, int dims, Vec4 end, float duration,
                     int axis = 0);
  Tween NewEuler(Transform* target, bool local, Vec3 end, float duration, RotateMode mode);
  /// A shake of the value behind `access` (a position or scale, or with `rotation` a local
  /// rotation read as a Quat, shaken in Euler degrees).
  Tween NewShake(Transform* target, const detail::TweenAccess& access, bool rotation, float duration,
                 Vec3 strength, float vibrato, float randomness, bool fadeOut);
  Tween NewJump(Transform* target, bool local, Vec3 end, float power, int jumps, float duration);
  Tween NewPath(Transform* target, bool local, std::span<const Vec3> points, float duration, PathType type);
  Tween NewCall(float delay, std::function<void()> callback);
  Sequence NewSequence();

 private:
  friend class Tween;
  friend class Sequence;

  struct SeekContext {
    uint32_t index;
    uint32_t generation;
    uint32_t version;
  };

  detail::TweenRecord& At(uint32_t index) const;
  /// The live record of a handle, or null.
  detail::TweenRecord* Find(const Tween& handle) const;
  /// The live record of a handle that may still be configured, or null (with a log line).
  detail::TweenRecord* FindUnstarted(const Tween& handle, const char* what) const;
  /// The live record of a handle that runs on its own, or null (with a log line when nested).
  detail::TweenRecord* FindTopLevel(const Tween& handle, const char* what) const;
  Tween Create(detail::TweenKind kind, Object* target, float duration);
  void Release(uint32_t index);
  void Free(uint32_t index);
  void Die(detail::TweenRecord& r);
  bool TargetsAlive(detail::TweenRecord& r) const;
  bool Disturbed(const SeekContext& ctx) const;
  bool Call(std::function<void()>& slot, detail::TweenRecord& r, const SeekContext& ctx);
  bool Seek(uint32_t index, double position, bool fire, const SeekContext& ctx);
  bool MoveTimeline(detail::TweenRecord& seq, double from, double to, bool fire, const SeekContext& ctx);
  bool SeekSequence(detail::TweenRecord& seq, double played, bool fire, const SeekContext& ctx);
  void ReadStart(detail::TweenRecord& r);
  void Apply(detail::TweenRecord& r, float eased, int increments);
  void ResetToStart(uint32_t index);
  double Span(const detail::TweenRecord& r) const;
  bool Matches(const detail::TweenRecord& r, const Object* target) const;

  // Controls used by the handles.
  void DoPause(const Tween& t);
  void DoPlay(const Tween& t);
  void DoRewind(const Tween& t);
  void DoRestart(const Tween& t);
  void DoComplete(const Tween& t);
  void DoKill(const Tween& t);
  void AddToSequence(const Sequence& seq, double time, bool join, bool append, Tween tween);
  void AddCallbackToSequence(const Sequence& seq, double time, bool append, std::function<void()> callback);
  void AddIntervalToSequence(const Sequence& seq, float seconds);

  static inline TweenSystem* current_ = nullptr;

  std::vector<std::unique_ptr<detail::TweenRecord[]>> blocks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level tweens in creation order
};

}  // namespace dw
