#pragma once
// Tween: a handle to a running tween or sequence. Handles are small values; once the tween is
// gone (completed, killed, or its target destroyed) every call on the handle does nothing and
// the queries read as "not active". Setters return the handle so calls chain:
//
//   dw::Tweens::LocalMove(door, open, 1.5f).SetEase(dw::Ease::Linear).OnComplete([this] { Lock(); });
//
// Settings (ease, delay, loops, time source, relative) take effect only before the tween's first
// update; after that they are refused with a log line. Controls (pause, play, rewind, restart,
// complete) act on tweens that run on their own; a tween placed in a sequence follows its
// sequence, and controls on it are refused with a log line (kill still works).

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"

namespace dw {

class Object;

/// What happens when a tween with several loops ends one. Values are explicit for scene files.
enum class LoopType : int32_t {
  /// Jumps back to the start values and plays again.
  Restart = 0,
  /// Plays backwards, then forwards again.
  Yoyo = 1,
  /// Plays again from where the last loop ended (each loop adds the change once more).
  Incremental = 2,
};

/// How a rotation tween to Euler angles turns. Values are explicit for scene files.
enum class RotateMode : int32_t {
  /// Each axis takes the shorter way round (at most 180 degrees).
  Shortest = 0,
  /// Each axis turns by the plain difference, so 360 from 0 makes a full turn.
  FullTurn = 1,
};

class Tween {
 public:
  Tween() = default;

  /// True while the tween exists (waiting, playing or paused).
  bool isActive() const;
  /// True while it exists and is not paused.
  bool isPlaying() const;
  /// True once the delay is over and the start values were read.
  bool hasStarted() const;
  /// Seconds of one loop (for a sequence, the time of its last item's end); 0 when not active.
  float duration() const;
  /// Seconds played since the delay ended, over all loops; 0 when not active.
  float elapsed() const;
  /// Loops that have ended.
  int completedLoops() const;

  /// Sets the easing curve (the default is out-quad for tweens, linear for sequences).
  Tween SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  /// Waits `seconds` before starting; the start values are read when the wait ends.
  Tween SetDelay(float seconds);
  /// Plays `loops` times (-1: for ever; 0 counts as 1).
  Tween SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Runs on unscaled time (it goes on at time scale 0).
  Tween SetUnscaled(bool unscaled = true);
  /// Treats the end value as an offset from the start value.
  Tween SetRelative(bool relative = true);
  /// Also dies (silently, like a destroyed target) when `owner` is destroyed. Use it when a
  /// callback belongs to an object other than the tween's target.
  Tween SetOwner(Object* owner);

  /// Called once when the delay ends, after the start values are read.
  Tween OnStart(std::function<void()> callback);
  /// Called after every update that wrote values.
  Tween OnUpdate(std::function<void()> callback);
  /// Called once on the update that reaches the end, after the end values are written. Never
  /// called when the tween is killed or its target destroyed.
  Tween OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  /// Puts the start values back (when they were read) and pauses at the beginning.
  void Rewind();
  /// Rewinds and plays again, delay included.
  void Restart();
  /// Jumps to the end (a tween that loops for ever ends its current loop), writes the end
  /// values, calls the completion callback and ends the tween.
  void Complete();
  /// Ends the tween where it is, without the completion callback.
  void Kill();

  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class TweenSystem;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace dw
