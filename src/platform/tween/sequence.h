#pragma once
// Sequence: a tween made of other tweens and callbacks placed on one timeline. Build it right
// after making it, before its first update; it then plays like any tween (delay, loops, ease
// of its timeline, linear by default, completion callback).
//
//   dw::Sequence s = dw::Tweens::NewSequence();
//   s.Append(dw::Tweens::LocalMove(lid, up, 0.5f));   // 0 .. 0.5 s
//   s.Join(dw::Tweens::LocalScale(lid, 1.2f, 0.5f));   // with the move
//   s.AppendInterval(1.0f);                            // 0.5 .. 1.5 s
//   s.AppendCallback([this] { Open(); });              // at 1.5 s
//
// A tween placed in a sequence reads its start values when the timeline reaches it. A tween
// whose target is destroyed drops out silently; the rest of the sequence goes on. Items are
// visited in time order, so when one long frame passes several of them their callbacks still
// come in timeline order. Callbacks (the items' and the inserted ones) fire when the timeline
// passes them going forwards: a yoyo loop playing back fires none. A sequence's incremental
// loops play like restart loops.

#include <functional>

#include "platform/tween/tween.h"

namespace dw {

class Sequence : public Tween {
 public:
  Sequence() = default;

  /// Places `tween` (its delay and loops included) at the end of the timeline.
  Sequence Append(Tween tween);
  /// Places `tween` at the start of the item placed last.
  Sequence Join(Tween tween);
  /// Places `tween` at `time` seconds from the start of the timeline.
  Sequence Insert(float time, Tween tween);
  /// Adds `seconds` of nothing at the end.
  Sequence AppendInterval(float seconds);
  /// Calls `callback` when the timeline reaches its current end.
  Sequence AppendCallback(std::function<void()> callback);
  /// Calls `callback` when the timeline reaches `time`.
  Sequence InsertCallback(float time, std::function<void()> callback);

 private:
  friend class TweenSystem;
  Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace dw
