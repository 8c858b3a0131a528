/*
 * Runs tweens held in pooled records that handles name by index and generation. Create takes a
 * record from free_ and lists it in active_; Advance walks that list once a frame, checks the
 * targets and passes the new position to Seek. Seek reads the start value on first arrival, maps
 * time through loops and ease, writes through Apply and runs the callbacks. A sequence takes the
 * same path, except that SeekSequence and MoveTimeline seek its children, which leave active_. Die
 * only marks a record and raises its generation and version; Advance frees it later. Callbacks may
 * kill, rewind or restart the running tween, so the seeking code checks Disturbed after them and
 * stops.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/tween/internal/transform_access.h"
#include "platform/tween/internal/tween_record.h"

namespace dw {

using detail::kNoParent;
using detail::SequenceItem;
using detail::ShakeStyle;
using detail::TweenAccess;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// An index is a block number above these bits and a slot within them, so a block holds 256
// records.
constexpr uint32_t kBlockBits = 8;
constexpr uint32_t kBlockSize = 1u << kBlockBits;
// Frame times summed in floating point land a hair short of a round end time; without this
// slack a 1.5 s tween at 60 frames per second would end one frame late.
constexpr double kEndSlack = 1e-6;
// Loops of a sequence replayed in one update before the rest are skipped (very short loops).
constexpr int kMaxLoopsPerUpdate = 64;

// The scene object whose destruction also ends the tween: the target itself, or the one its
// component sits on. Null for other objects, for which GoingAway is then false.
SceneObject* HostOf(Object* o) {
  if (!o) return nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

// An object goes the moment it or any ancestor is queued for destruction.
bool GoingAway(const SceneObject* o) {
  for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
    if (o->isDestroyQueued()) return true;
  return false;
}

// Resets a record for its next use but leaves generation and version alone, so that old handles to
// the slot still fail to match after reuse.
void ClearRecord(TweenRecord& r) {
  r.parent = kNoParent;
  r.alive = false;
  r.inList = false;
  r.paused = r.everUpdated = r.everSeeked = r.started = r.finished = false;
  r.unscaled = r.relative = r.euler = false;
  r.fadeOut = true;
  r.kind = TweenKind::Value;
  r.shakeStyle = ShakeStyle::Add;
  r.dims = 3;
  r.axis = 0;
  r.ease = Ease::OutQuad;
  r.loopType = LoopType::Restart;
  r.rotateMode = RotateMode::Shortest;
  r.pathType = PathType::Linear;
  r.loops = 1;
  r.duration = r.delay = 0.0f;
  r.invDuration = 0.0;
  r.overshoot = kDefaultOvershoot;
  r.position = r.createdTime = r.createdUnscaled = 0.0;
  r.targetId = r.hostId = r.ownerId = ObjectId{};
  r.host = r.ownerHost = nullptr;
  r.liveTarget = nullptr;
  r.access = nullptr;
  r.param = r.start = r.end = r.change = r.extra = Vec4(0.0f);
  r.points.clear();
  r.getFn = nullptr;
  r.setFn = nullptr;
  r.onStart = nullptr;
  r.onUpdate = nullptr;
  r.onComplete = nullptr;
  r.items.clear();
  r.lastItemStart = 0.0;
  r.seqLoop = 0;
  r.seqTime = 0.0;
}

// Where a played time falls: the loop counted from 0, the fraction u within it, and whether the
// last loop has ended.
struct LoopPos {
  int loop;
  float u;
  bool finished;
};

// Maps time after the delay to a loop and fraction. With 3 loops of 2 s, played 5 gives loop 2 and
// u 0.5, and played 6 gives loop 2, u 1, finished. A negative loop count never finishes unless the
// duration is 0. Needs invDuration, which Seek sets when the tween starts.
inline LoopPos Locate(const TweenRecord& r, double played) {
  int loops = r.loops;
  if (r.duration <= 0.0f) return {std::max(loops, 1) - 1, 1.0f, true};
  if (loops == 1) {
    // The common case, without the division and rounding of loop counting.
    if (played >= static_cast<double>(r.duration) - kEndSlack) return {0, 1.0f, true};
    return {0, played <= 0.0 ? 0.0f : static_cast<float>(played * r.invDuration), false};
  }
  double d = r.duration;
  if (loops > 0 && played >= d * loops - kEndSlack) return {loops - 1, 1.0f, true};
  if (played <= 0.0) return {0, 0.0f, false};
  double k = std::floor(played * r.invDuration);
  double u = (played - k * d) * r.invDuration;
  if (u >= 1.0) {  // rounding at a loop boundary
    k += 1.0;
    u = 0.0;
  }
  // Capped before the cast, as a loop count beyond the range of int would be undefined.
  return {static_cast<int>(std::min(k, 1e9)), static_cast<float>(u), false};
}

// Odd loops of a Yoyo run the ease backwards, so a Yoyo of 2 loops ends on ease input 0, back
// where it began. For Incremental, `increments` is the number of whole changes already passed,
// which Apply adds on top.
float Eased(const TweenRecord& r, const LoopPos& lp, int& increments) {
  bool mirror = r.loopType == LoopType::Yoyo && (lp.loop & 1);
  increments = r.loopType == LoopType::Incremental ? lp.loop : 0;
  return EaseValue(r.ease, mirror ? 1.0f - lp.u : lp.u, r.overshoot);
}

float OutQuad(float u) { return u * (2.0f - u); }

// Draws from a cube and rejects points outside the unit sphere, so that directions towards the
// corners are not favoured. Very short vectors are rejected as well, since dividing by their
// length is imprecise. After 16 misses it settles for kUp.
Vec3 RandomDirection() {
  for (int i = 0; i < 16; ++i) {
    Vec3 v(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    float len = glm::length(v);
    if (len > 0.05f && len <= 1.0f) return v / len;
  }
  return kUp;
}

// Keeps only the axes the shake may use, as a unit vector; `fallback` when nothing is left.
Vec3 InAxes(Vec3 d, Vec3 mask, Vec3 fallback) {
  Vec3 m = d * mask;
  float len = glm::length(m);
  return len > 1e-4f ? m / len : fallback;
}

// Waypoints of a shake: the start (offset 0), then offsets that swing to the other side with
// a random turn of up to `randomness` degrees, shrinking towards the end when fading out, and
// the start again.
void BuildShake(std::vector<Vec3>& out, float duration, Vec3 strength, float vibrato, float randomness,
                bool fadeOut) {
  // At least two segments, so there is at least one offset between the two zeros. A duration of
  // 0.5 with vibrato 10 gives 5 segments and 6 points, and a fade of 0.8, 0.6, 0.4 and 0.2 for the
  // inner ones.
  int segments = std::max(2, static_cast<int>(std::lround(duration * std::max(vibrato, 0.0f))));
  Vec3 mask(strength.x != 0.0f ? 1.0f : 0.0f, strength.y != 0.0f ? 1.0f : 0.0f,
            strength.z != 0.0f ? 1.0f : 0.0f);
  out.clear();
  out.reserve(static_cast<size_t>(segments + 1));
  out.push_back(Vec3(0.0f));
  // The mask doubles as the fallback: with strength on x alone, a random direction almost square
  // to x would leave nothing to normalize.
  Vec3 dir = InAxes(RandomDirection(), mask, mask);
  for (int i = 1; i < segments; ++i) {
    float fade = fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1.0f;
    out.push_back(dir * strength * fade);
    // The cross product gives a random axis square to dir, so the turn tilts the reversed
    // direction by its full angle. If the two directions are nearly parallel there is no usable
    // axis, and the swing is a plain reversal.
    Vec3 axis = glm::cross(dir, RandomDirection());
    float turn = Random::Range(-randomness, randomness);
    Vec3 next = glm::length(axis) > 1e-4f ? AngleAxis(turn, axis) * -dir : -dir;
    dir = InAxes(next, mask, -dir);
  }
  out.push_back(Vec3(0.0f));
}

}  // namespace

TweenSystem::TweenSystem() { current_ = this; }

TweenSystem::~TweenSystem() {
  // A system made later has already replaced this one as current and must stay so.
  if (current_ == this) current_ = nullptr;
}

TweenSystem* TweenSystem::Current() { return current_; }

TweenSystem& TweenSystem::Install(Engine& engine) {
  if (TweenSystem* s = engine.GetSystem<TweenSystem>()) return *s;
  return engine.AddSystem<TweenSystem>(SystemOrder::kTweens);
}

// Does no range check; the index must come from the pool. Index 600 is block 2, slot 88. Blocks
// are separate allocations, so a record reference stays valid when a callback makes tweens and
// blocks_ grows.
TweenRecord& TweenSystem::At(uint32_t index) const {
  return blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
}

TweenRecord* TweenSystem::Find(const Tween& h) const {
  // Generation 0 marks an empty handle, which is why Die skips that number.
  if (h.generation_ == 0 || (h.index_ >> kBlockBits) >= blocks_.size()) return nullptr;
  TweenRecord& r = At(h.index_);
  return r.alive && r.generation == h.generation_ ? &r : nullptr;
}

TweenRecord* TweenSystem::FindUnstarted(const Tween& h, const char* what) const {
  TweenRecord* r = Find(h);
  if (!r) return nullptr;
  // Both flags matter: a tween inside a sequence is seeked without being updated by Advance, and a
  // restart clears everUpdated but not everSeeked.
  if (r->everUpdated || r->everSeeked) {
    Log("Tween: {} is set before the tween's first update; ignored", what);
    return nullptr;
  }
  return r;
}

TweenRecord* TweenSystem::FindTopLevel(const Tween& h, const char* what) const {
  TweenRecord* r = Find(h);
  if (!r) return nullptr;
  if (r->parent != kNoParent) {
    Log("Tween: {} of a tween inside a sequence is refused; control the sequence", what);
    return nullptr;
  }
  return r;
}

Tween TweenSystem::Create(TweenKind kind, Object* target, float duration) {
  if (free_.empty()) {
    uint32_t base = static_cast<uint32_t>(blocks_.size()) << kBlockBits;
    blocks_.push_back(std::make_unique<TweenRecord[]>(kBlockSize));
    // Pushed from high to low so that the lowest index of the new block is taken first.
    for (uint32_t i = kBlockSize; i-- > 0;) free_.push_back(base + i);
  }
  uint32_t index = free_.back();
  free_.pop_back();
  TweenRecord& r = At(index);
  ClearRecord(r);
  r.alive = true;
  r.kind = kind;
  // The default ease would bend the timeline of the whole sequence, on top of the eases of its
  // children.
  if (kind == TweenKind::Sequence) r.ease = Ease::Linear;
  // Written as a negated test so that NaN is caught too.
  if (!(duration >= 0.0f)) {
    Log("Tween: duration {} is not a number of seconds at or above 0; using 0", duration);
    duration = 0.0f;
  }
  r.duration = duration;
  r.createdTime = Time::time;
  r.createdUnscaled = Time::unscaledTime;
  if (target) {
    r.targetId = target->id();
    r.host = HostOf(target);
    if (r.host) r.hostId = r.host->id();
  }
  r.inList = true;
  active_.push_back(index);
  return Tween(index, r.generation);
}

// Ends a tween at once, without callbacks. The new generation makes handles stale and the new
// version stops a Seek in progress. Children die with their sequence, but the items stay so that
// Free can still find them.
void TweenSystem::Die(TweenRecord& r) {
  if (!r.alive) return;
  r.alive = false;
  if (++r.generation == 0) r.generation = 1;
  ++r.version;
  if (r.kind == TweenKind::Sequence)
    for (SequenceItem& it : r.items)
      if (!it.isCallback) Die(At(it.index));
}

// Returns a record to the pool, for a sequence together with its children. Calling it on a live
// record kills it first.
void TweenSystem::Free(uint32_t index) {
  TweenRecord& r = At(index);
  if (r.kind == TweenKind::Sequence) {
    for (SequenceItem& it : r.items) {
      if (it.isCallback) continue;
      TweenRecord& c = At(it.index);
      // A child placed in the sequence since the last Advance may still be in active_. Without a
      // parent it is met there as a dead top-level tween and freed; with one it would be dropped
      // from the list as nested and its slot lost.
      c.parent = kNoParent;
      Die(c);
      Free(it.index);
    }
    r.items.clear();
  }
  Die(r);
  // Still in the list of top-level tweens: the list frees it when it drops it.
  if (r.inList) return;
  ClearRecord(r);
  free_.push_back(index);
}

// Also stores the resolved target in liveTarget, which ReadStart and Apply use, so it has to run
// before each Seek or Apply. A tween with neither target nor owner passes.
bool TweenSystem::TargetsAlive(TweenRecord& r) const {
  r.liveTarget = nullptr;
  if (r.targetId.valid()) {
    Object* o = Object::Resolve(r.targetId);
    if (!o || GoingAway(r.host)) return false;
    r.liveTarget = o;
  }
  if (r.ownerId.valid()) {
    if (!Object::Resolve(r.ownerId) || GoingAway(r.ownerHost)) return false;
  }
  return true;
}

// True once the top-level tween being advanced has died or been rewound, restarted or completed by
// a callback. The caller then has to leave the record as the callback set it.
bool TweenSystem::Disturbed(const SeekContext& ctx) const {
  const TweenRecord& root = At(ctx.index);
  return !root.alive || root.generation != ctx.generation || root.version != ctx.version;
}

bool TweenSystem::Call(std::function<void()>& slot, TweenRecord& r, const SeekContext& ctx) {
  // The callback may replace its own slot; run it moved out of the slot so that is safe.
  std::function<void()> fn;
  fn.swap(slot);
  uint32_t generation = r.generation, version = r.version;
  fn();
  // Put back so that an update callback runs again next frame and a restarted tween keeps its
  // callbacks. A slot the callback filled itself wins, and a record that died keeps nothing.
  if (!slot && r.generation == generation) slot = std::move(fn);
  return !Disturbed(ctx) && r.alive && r.generation == generation && r.version == version;
}

// Full length on a parent's timeline. The delay counts once, not per loop: delay 0.5 with 3 loops
// of 1 s gives 3.5. Endless loops count as one.
double TweenSystem::Span(const TweenRecord& r) const {
  return static_cast<double>(r.delay) + static_cast<double>(r.duration) * std::max(r.loops, 1);
}

// Runs once, when the delay is over, so a tween starts from the value its target has then. Later
// loops, rewinds and restarts reuse what is read here, including the random points of a shake.
void TweenSystem::ReadStart(TweenRecord& r) {
  Object* t = r.liveTarget;
  switch (r.kind) {
    case TweenKind::Value: {
      r.start = r.access->read(r, t);
      if (r.relative) {
        r.change = r.param;
        r.end = r.start + r.param;
      } else {
        r.end = r.param;
        r.change = r.end - r.start;
        // Here change may differ from end - start: going from 350 to 10 turns 20 degrees forward
        // instead of 340 back. Relative tweens skip this, so they can make whole turns.
        if (r.euler && r.rotateMode == RotateMode::Shortest)
          for (int i = 0; i < 3; ++i) r.change[i] = DeltaAngle(r.start[i], r.param[i]);
      }
      break;
    }
    case TweenKind::Slerp: {
      r.start = r.access->read(r, t);
      // The offset is multiplied on the right, so it turns about the axes of the start rotation.
      // Normalizing keeps rounding from leaving a quaternion that is not of unit length.
      r.end =
          r.relative
              ? detail::PackQuat(glm::normalize(detail::UnpackQuat(r.start) * detail::UnpackQuat(r.param)))
              : r.param;
      break;
    }
    case TweenKind::Shake:
      r.start = r.access->read(r, t);
      BuildShake(r.points, r.duration, Vec3(r.param), r.extra.x, r.extra.y, r.fadeOut);
      break;
    case TweenKind::Jump:
      r.start = r.access->read(r, t);
      r.end = r.relative ? r.start + r.param : r.param;
      break;
    case TweenKind::Path:
      r.start = r.access->read(r, t);
      // The path leads from the current value through the given points. A second run would insert
      // another start, which the started flag in Seek prevents.
      r.points.insert(r.points.begin(), Vec3(r.start));
      r.curve.Build(r.points, r.pathType);
      break;
    case TweenKind::Sequence:
    case TweenKind::Call: break;
  }
}

void TweenSystem::Apply(TweenRecord& r, float eased, int increments) {
  Object* t = r.liveTarget;
  switch (r.kind) {
    case TweenKind::Value: {
      // Writes the exact end at 1 instead of start + change, which may miss it by rounding or, for
      // angles, by whole turns.
      Vec4 v = eased == 1.0f ? r.end : (eased == 0.0f ? r.start : r.start + r.change * eased);
      if (increments) v += r.change * static_cast<float>(increments);
      r.access->write(r, t, v);
      break;
    }
    case TweenKind::Slerp: {
      Quat a = detail::UnpackQuat(r.start), b = detail::UnpackQuat(r.end);
      if (eased == 1.0f) {
        r.access->write(r, t, r.end);
      } else if (eased == 0.0f) {
        r.access->write(r, t, r.start);
      } else {
        r.access->write(r, t, detail::PackQuat(glm::slerp(a, b, eased)));
      }
      break;
    }
    case TweenKind::Shake: {
      if (eased <= 0.0f || eased >= 1.0f || r.points.size() < 2) {
        r.access->write(r, t, r.start);
        break;
      }
      int segments = static_cast<int>(r.points.size()) - 1;
      // With 5 segments, eased 0.5 gives s 2.5: halfway between points 2 and 3.
      float s = eased * static_cast<float>(segments);
      int i = std::min(static_cast<int>(s), segments - 1);
      float f = s - static_cast<float>(i);
      Vec3 offset = r.points[static_cast<size_t>(i)] +
                    (r.points[static_cast<size_t>(i) + 1] - r.points[static_cast<size_t>(i)]) * f;
      if (r.shakeStyle == ShakeStyle::Rotate) {
        r.access->write(r, t, detail::PackQuat(detail::UnpackQuat(r.start) * EulerToQuat(offset)));
      } else {
        r.access->write(r, t, r.start + Vec4(offset, 0.0f));
      }
      break;
    }
    case TweenKind::Jump: {
      if (eased == 1.0f) {
        r.access->write(r, t, r.end);
        break;
      }
      Vec4 v = r.start + (r.end - r.start) * eased;
      // Splits the way into extra.y hops and adds an arc of height extra.x to each. With 2 hops,
      // eased 0.25 gives phase 0.5, the top of the first hop. Taking the floor off also brings
      // eased values outside 0 to 1 back into one hop.
      float phase = eased * r.extra.y;
      phase -= std::floor(phase);
      v.y += r.extra.x * OutQuad(phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase);
      r.access->write(r, t, v);
      break;
    }
    case TweenKind::Path: {
      Vec3 p = eased == 1.0f ? r.curve.points().back() : r.curve.PointAt(r.curve.length() * eased);
      r.access->write(r, t, Vec4(p, 0.0f));
      break;
    }
    case TweenKind::Sequence:
    case TweenKind::Call: break;
  }
}

// Moves a tween to an absolute position, delay included. With `fire` false no callbacks run.
// Returns false when a callback disturbed this tween or the root, and the caller must then not go
// on with it. TargetsAlive must have been called just before.
bool TweenSystem::Seek(uint32_t index, double position, bool fire, const SeekContext& ctx) {
  TweenRecord& r = At(index);
  r.everSeeked = true;
  r.position = position;
  if (position < r.delay) {
    // Moved back into the delay after having started: put the start value back. A tween that has
    // not started yet has nothing to undo.
    if (r.started) {
      if (r.kind == TweenKind::Sequence) {
        if (!MoveTimeline(r, r.seqTime, 0.0, false, ctx)) return false;
        r.seqLoop = 0;
      } else {
        Apply(r, 0.0f, 0);
      }
    }
    r.finished = false;
    return true;
  }
  if (!r.started) {
    // Computed here rather than in Create because a sequence grows until its first update.
    r.invDuration = r.duration > 0.0f ? 1.0 / r.duration : 0.0;
    ReadStart(r);
    r.started = true;
    if (fire && r.onStart && !Call(r.onStart, r, ctx)) return false;
  }
  double played = position - r.delay;
  bool finished;
  if (r.kind == TweenKind::Sequence) {
    if (!SeekSequence(r, played, fire, ctx)) return false;
    finished = r.duration <= 0.0f || (r.loops > 0 && played >= r.duration * r.loops - kEndSlack);
  } else {
    LoopPos lp = Locate(r, played);
    int increments;
    float eased = Eased(r, lp, increments);
    Apply(r, eased, increments);
    finished = lp.finished;
  }
  if (fire && r.onUpdate && !Call(r.onUpdate, r, ctx)) return false;
  if (!finished) {
    r.finished = false;
  } else if (!r.finished) {
    r.finished = true;
    if (fire && r.onComplete && !Call(r.onComplete, r, ctx)) return false;
  }
  return true;
}

// Turns played time into a time on the timeline, playing out each loop passed so that children
// reach their ends and callbacks run. With 2 s loops at seqLoop 1, played 4.5 moves to 2, silently
// back to 0, then on to 0.5.
bool TweenSystem::SeekSequence(TweenRecord& s, double played, bool fire, const SeekContext& ctx) {
  double d = s.duration;
  int loop = 0;
  double time = 0.0;
  if (d > 0.0) {
    LoopPos lp = Locate(s, played);
    bool mirror = s.loopType == LoopType::Yoyo && (lp.loop & 1);
    loop = lp.loop;
    time = d * EaseValue(s.ease, mirror ? 1.0f - lp.u : lp.u, s.overshoot);
  }
  if (loop < s.seqLoop) {
    // Back across loops (a rewind of an enclosing sequence): start this one over silently.
    if (!MoveTimeline(s, s.seqTime, 0.0, false, ctx)) return false;
    for (SequenceItem& it : s.items) it.fired = false;
    s.seqLoop = loop;
  }
  int replayed = 0;
  while (s.seqLoop < loop) {
    bool mirror = s.loopType == LoopType::Yoyo && (s.seqLoop & 1);
    // A mirrored loop ends at 0, the others at d.
    if (!MoveTimeline(s, s.seqTime, mirror ? 0.0 : d, fire, ctx)) return false;
    ++s.seqLoop;
    // Loops that are not Yoyo jump back to the beginning silently, with callbacks armed again. A
    // Yoyo turns round where it stands.
    if (s.loopType != LoopType::Yoyo) {
      if (!MoveTimeline(s, d, 0.0, false, ctx)) return false;
      for (SequenceItem& it : s.items) it.fired = false;
    }
    if (++replayed >= kMaxLoopsPerUpdate) s.seqLoop = loop;
  }
  return MoveTimeline(s, s.seqTime, time, fire, ctx);
}

// Moves the children from one timeline time to another. Forward runs in start order, so a tween
// that follows another on the same value reads its start after the earlier one has written its
// end. Backward runs in reverse, so the earliest tween writes last and its start value is what
// remains.
bool TweenSystem::MoveTimeline(TweenRecord& s, double from, double to, bool fire, const SeekContext& ctx) {
  uint32_t generation = s.generation, version = s.version;
  auto ok = [&] { return s.alive && s.generation == generation && s.version == version && !Disturbed(ctx); };
  s.seqTime = to;
  // Equal times count as forward, so that the first update at time 0 starts the items placed at 0.
  if (to >= from) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      SequenceItem& it = s.items[i];
      if (it.isCallback) {
        if (it.fired || to < it.start) continue;
        it.fired = true;
        if (fire && it.callback && !Call(it.callback, s, ctx) && !ok()) return false;
        continue;
      }
      TweenRecord& c = At(it.index);
      // An item not reached yet is left alone, as seeking it would read its start value too early.
      if (!c.alive || (!c.everSeeked && to < it.start)) continue;
      // Time local to the child, held within its length: a child at 1 with span 2 is at 2 when the
      // timeline is at 5.
      double local = std::clamp(to - it.start, 0.0, Span(c));
      // A child resting at its end is not written again, which would overwrite a later tween of
      // the same value. One never seeked must pass even at local time 0, or it would not start.
      if (c.everSeeked && local == c.position) continue;
      if (!TargetsAlive(c)) {
        // Losing a target ends this child only; the rest of the sequence plays on.
        Die(c);
        continue;
      }
      // The result is ignored on purpose: a callback may have killed just this child, which does
      // not stop its siblings. ok() tells whether the sequence itself was touched.
      Seek(it.index, local, fire, ctx);
      if (!ok()) return false;
    }
  } else {
    for (size_t i = s.items.size(); i-- > 0;) {
      SequenceItem& it = s.items[i];
      if (it.isCallback) {
        // Going back before a callback arms it for the next forward pass, as in a Yoyo. Callbacks
        // do not run on the way back.
        if (to < it.start) it.fired = false;
        continue;
      }
      TweenRecord& c = At(it.index);
      if (!c.alive || !c.everSeeked) continue;
      double local = std::clamp(to - it.start, 0.0, Span(c));
      if (local == c.position) continue;
      if (!TargetsAlive(c)) {
        Die(c);
        continue;
      }
      Seek(it.index, local, false, ctx);
      if (!ok()) return false;
    }
  }
  return true;
}

// Puts start values back without callbacks, children in reverse order as in MoveTimeline. Position
// 0 lies before the delay, so the delay is waited out again. The started flag stays set, so the
// start value is not read again and the start callback does not run twice.
void TweenSystem::ResetToStart(uint32_t index) {
  TweenRecord& r = At(index);
  if (r.kind == TweenKind::Sequence) {
    for (size_t i = r.items.size(); i-- > 0;) {
      SequenceItem& it = r.items[i];
      it.fired = false;
      if (!it.isCallback && At(it.index).alive && At(it.index).everSeeked) ResetToStart(it.index);
    }
    r.seqLoop = 0;
    r.seqTime = 0.0;
  } else if (r.started && TargetsAlive(r)) {
    Apply(r, 0.0f, 0);
  }
  r.position = 0.0;
  r.finished = false;
}

// Compacts active_ in place while walking it, which keeps creation order. It walks by index
// because callbacks can append and reallocate the vector.
void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  size_t kept = 0;
  // New tweens made by callbacks join the end of the list and are reached in this same pass.
  for (size_t i = 0; i < active_.size(); ++i) {
    uint32_t index = active_[i];
    TweenRecord& r = At(index);
    if (r.parent != kNoParent) {
      r.inList = false;  // placed in a sequence, which drives it from now on
      continue;
    }
    if (r.alive && !r.paused) {
      if (!TargetsAlive(r)) {
        Die(r);
      } else {
        double step;
        if (!r.everUpdated) {
          r.everUpdated = true;
          // The first step is the time since the tween was made, not the frame's delta. One made
          // in a callback at game time 10 and reached in the same pass moves by 0; if the next
          // frame is at 10.02 it moves by 0.02.
          step = r.unscaled ? Time::unscaledTime - r.createdUnscaled : Time::time - r.createdTime;
          step = std::max(step, 0.0);
        } else {
          step = r.unscaled ? unscaledDeltaTime : deltaTime;
        }
        SeekContext ctx{index, r.generation, r.version};
        Seek(index, r.position + step, true, ctx);
        // A completion callback that restarts its own tween changes the version, so the tween is
        // kept.
        if (!Disturbed(ctx) && r.finished) Die(r);
      }
    }
    // Tweens killed since the last pass, by whatever route, leave the list and return to the pool
    // here.
    if (!r.alive) {
      r.inList = false;
      Free(index);
      continue;
    }
    active_[kept++] = index;
  }
  active_.resize(kept);
}

// Marks records only. They stay in active_ until the next Advance frees them, unless Shutdown
// drops the storage.
void TweenSystem::KillAll() {
  for (size_t b = 0; b < blocks_.size(); ++b)
    for (uint32_t i = 0; i < kBlockSize; ++i) Die(blocks_[b][i]);
}

void TweenSystem::Shutdown() {
  KillAll();
  active_.clear();
  free_.clear();
  blocks_.clear();
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (uint32_t index : active_) {
    const TweenRecord& r = At(index);
    // active_ may still hold tweens that died or joined a sequence since the last Advance.
    if (r.alive && r.parent == kNoParent) ++n;
  }
  return n;
}

// Comparing the host id too makes a scene object match the tweens of its components, while a
// component matches only its own. Sequences have no target and do not match; their children can.
// `target` must not be null.
bool TweenSystem::Matches(const TweenRecord& r, const Object* target) const {
  ObjectId id = target->id();
  return r.alive && (r.targetId == id || r.hostId == id);
}

int TweenSystem::Kill(Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Walks the whole pool rather than active_ so that tweens nested in sequences are found. The
  // count is fixed up front, so blocks added by completion callbacks are not visited.
  uint32_t count = static_cast<uint32_t>(blocks_.size()) << kBlockBits;
  for (uint32_t i = 0; i < count; ++i) {
    TweenRecord& r = At(i);
    if (!Matches(r, target)) continue;
    ++n;
    // A nested tween cannot be completed apart from its sequence, so it just dies and the sequence
    // plays on without it.
    if (complete && r.parent == kNoParent) {
      DoComplete(Tween(i, r.generation));
    } else {
      Die(r);
    }
  }
  return n;
}

// Counts and rewinds top-level tweens only, and leaves them paused as DoRewind does.
int TweenSystem::Rewind(Object* target) {
  if (!target) return 0;
  int n = 0;
  uint32_t count = static_cast<uint32_t>(blocks_.size()) << kBlockBits;
  for (uint32_t i = 0; i < count; ++i) {
    TweenRecord& r = At(i);
    if (Matches(r, target) && r.parent == kNoParent) {
      DoRewind(Tween(i, r.generation));
      ++n;
    }
  }
  return n;
}

int TweenSystem::Pause(Object* target) {
  if (!target) return 0;
  int n = 0;
  for (uint32_t index : active_) {
    TweenRecord& r = At(index);
    if (Matches(r, target) && r.parent == kNoParent) {
      r.paused = true;
      ++n;
    }
  }
  return n;
}

int TweenSystem::Play(Object* target) {
  if (!target) return 0;
  int n = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenRecord& r = At(active_[i]);
    if (Matches(r, target) && r.parent == kNoParent) {
      DoPlay(Tween(active_[i], r.generation));
      ++n;
    }
  }
  return n;
}

// Unlike Pause, Play and Rewind, this includes tweens nested in sequences.
int TweenSystem::Count(Object* target) const {
  if (!target) return 0;
  int n = 0;
  uint32_t count = static_cast<uint32_t>(blocks_.size()) << kBlockBits;
  for (uint32_t i = 0; i < count; ++i)
    if (Matches(At(i), target)) ++n;
  return n;
}

// Controls.

void TweenSystem::DoPause(const Tween& t) {
  if (TweenRecord* r = FindTopLevel(t, "pause")) r->paused = true;
}

void TweenSystem::DoPlay(const Tween& t) {
  TweenRecord* r = FindTopLevel(t, "play");
  // Playing a tween that is not paused changes nothing, so its creation time is not moved.
  if (!r || !r->paused) return;
  r->paused = false;
  // A tween that never ran counts its time from now, not from when it was made.
  if (!r->everUpdated) {
    r->createdTime = Time::time;
    r->createdUnscaled = Time::unscaledTime;
  }
}

void TweenSystem::DoRewind(const Tween& t) {
  TweenRecord* r = FindTopLevel(t, "rewind");
  if (!r) return;
  // Raised before the reset so that, when a callback of this same tween calls it, the Seek in
  // progress stops instead of writing over the start value.
  ++r->version;
  ResetToStart(t.index_);
  r->paused = true;
}

void TweenSystem::DoRestart(const Tween& t) {
  TweenRecord* r = FindTopLevel(t, "restart");
  if (!r) return;
  ++r->version;
  ResetToStart(t.index_);
  r->paused = false;
  // Makes the next update measure from the creation time set below, so a restart during a frame
  // gets no time in that frame.
  r->everUpdated = false;
  r->createdTime = Time::time;
  r->createdUnscaled = Time::unscaledTime;
}

// Jumps to the end with callbacks, then kills. A tween that has finished or whose target is gone
// dies silently.
void TweenSystem::DoComplete(const Tween& t) {
  TweenRecord* r = FindTopLevel(t, "complete");
  if (!r) return;
  if (r->finished || !TargetsAlive(*r)) {
    Die(*r);
    return;
  }
  ++r->version;
  if (r->loops < 0) {
    // For ever: end the loop it is in.
    double played = std::max(r->position - r->delay, 0.0);
    // With delay 0.4 and duration 1, position 2.9 has played 2.5, so loop becomes 2, loops 3, and
    // the seek below goes to 3.4.
    int loop = r->duration > 0.0f ? static_cast<int>(std::floor(played / r->duration)) : 0;
    r->loops = loop + 1;
  }
  SeekContext ctx{t.index_, r->generation, r->version};
  Seek(t.index_, Span(*r), true, ctx);
  if (!Disturbed(ctx)) Die(*r);
}

// Uses Find rather than FindTopLevel, so a tween inside a sequence can be killed on its own.
void TweenSystem::DoKill(const Tween& t) {
  if (TweenRecord* r = Find(t)) Die(*r);
}

// Sequences.

void TweenSystem::AddToSequence(const Sequence& seq, double time, bool join, bool append, Tween tween) {
  TweenRecord* s = Find(seq);
  if (!s || s->kind != TweenKind::Sequence) return;
  if (s->everUpdated || s->everSeeked) {
    Log("Sequence: tweens are added before the sequence's first update; ignored");
    return;
  }
  TweenRecord* c = Find(tween);
  if (!c) {
    Log("Sequence: the tween to add is not active; ignored");
    return;
  }
  if (c->parent != kNoParent || c->everUpdated || c->everSeeked) {
    Log("Sequence: the tween to add has started or is in a sequence already; ignored");
    return;
  }
  // Climbs from the sequence through its parents; finding the tween there would make a cycle, and
  // Die and Free would recurse without end.
  for (uint32_t p = seq.index_; p != kNoParent; p = At(p).parent) {
    if (p == tween.index_) {
      Log("Sequence: a sequence cannot contain itself; ignored");
      return;
    }
  }
  if (c->loops < 0) {
    Log("Sequence: a tween that loops for ever plays once inside a sequence");
    c->loops = 1;
  }
  double at = append ? s->duration : (join ? s->lastItemStart : time);
  at = std::max(at, 0.0);
  // From here on the sequence drives the tween; the next Advance drops it from active_ without
  // freeing it.
  c->parent = seq.index_;
  SequenceItem item;
  item.start = at;
  item.index = tween.index_;
  // upper_bound puts an item after those with the same start, so items at equal times keep the
  // order they were added in.
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), at,
                              [](double t, const SequenceItem& i) { return t < i.start; });
  s->items.insert(pos, std::move(item));
  s->lastItemStart = at;
  // An item inside the present length does not extend it. Appending 1 s and joining 2 s to an
  // empty sequence gives 2, where the next append begins.
  s->duration = static_cast<float>(std::max<double>(s->duration, at + Span(*c)));
}

void TweenSystem::AddCallbackToSequence(const Sequence& seq, double time, bool append,
                                        std::function<void()> callback) {
  TweenRecord* s = Find(seq);
  if (!s || s->kind != TweenKind::Sequence) return;
  if (s->everUpdated || s->everSeeked) {
    Log("Sequence: callbacks are added before the sequence's first update; ignored");
    return;
  }
  double at = std::max(append ? static_cast<double>(s->duration) : time, 0.0);
  SequenceItem item;
  item.start = at;
  item.isCallback = true;
  item.callback = std::move(callback);
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), at,
                              [](double t, const SequenceItem& i) { return t < i.start; });
  s->items.insert(pos, std::move(item));
  // A tween joined next starts together with this callback, which takes no time itself.
  s->lastItemStart = at;
  s->duration = static_cast<float>(std::max<double>(s->duration, at));
}

void TweenSystem::AddIntervalToSequence(const Sequence& seq, float seconds) {
  TweenRecord* s = Find(seq);
  if (!s || s->kind != TweenKind::Sequence) return;
  if (s->everUpdated || s->everSeeked) {
    Log("Sequence: intervals are added before the sequence's first update; ignored");
    return;
  }
  // An interval stores no item; it only moves the end. With duration 2, an interval of 1 gives 3,
  // and a tween joined next starts at 2, where the gap begins.
  s->lastItemStart = s->duration;
  s->duration += std::max(seconds, 0.0f);
}

// Makers.

Tween TweenSystem::NewValue(Object* target, int dims, bool slerp, std::function<Vec4(Object*)> get,
                            std::function<void(Object*, const Vec4&)> set, Vec4 end, float duration) {
  Tween t = Create(slerp ? TweenKind::Slerp : TweenKind::Value, target, duration);
  TweenRecord& r = At(t.index_);
  r.access = &detail::kFunctionAccess;
  r.dims = static_cast<uint8_t>(std::clamp(dims, 1, 4));
  r.getFn = std::move(get);
  r.setFn = std::move(set);
  // Kept as given: ReadStart decides at the start whether it is an end value or an offset, since
  // `relative` may still be set after this returns.
  r.param = end;
  return t;
}

Tween TweenSystem::NewTransform(Transform* target, const TweenAccess& access, int dims, Vec4 end,
                                float duration, int axis) {
  if (!target) {
    Log("Tween: no transform to tween; nothing made");
    return {};
  }
  Tween t = Create(TweenKind::Value, target, duration);
  TweenRecord& r = At(t.index_);
  r.access = &access;
  r.dims = static_cast<uint8_t>(dims);
  r.axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
  r.param = end;
  return t;
}

Tween TweenSystem::NewEuler(Transform* target, bool local, Vec3 end, float duration, RotateMode mode) {
  Tween t = NewTransform(target, local ? detail::kLocalEulerAccess : detail::kEulerAccess, 3, Vec4(end, 0.0f),
                         duration);
  // A null target gave an empty handle, for which Find returns null.
  if (TweenRecord* r = Find(t)) {
    r->euler = true;
    r->rotateMode = mode;
  }
  return t;
}

Tween TweenSystem::NewShake(Transform* target, const TweenAccess& access, bool rotation, float duration,
                            Vec3 strength, float vibrato, float randomness, bool fadeOut) {
  if (!target) {
    Log("Tween: no transform to shake; nothing made");
    return {};
  }
  Tween t = Create(TweenKind::Shake, target, duration);
  TweenRecord& r = At(t.index_);
  r.access = &access;
  r.shakeStyle = rotation ? ShakeStyle::Rotate : ShakeStyle::Add;
  r.param = Vec4(strength, 0.0f);
  // ReadStart hands these to BuildShake as vibrato and randomness, with param as the strength.
  r.extra = Vec4(vibrato, randomness, 0.0f, 0.0f);
  r.fadeOut = fadeOut;
  return t;
}

Tween TweenSystem::NewJump(Transform* target, bool local, Vec3 end, float power, int jumps, float duration) {
  if (!target) {
    Log("Tween: no transform to jump; nothing made");
    return {};
  }
  Tween t = Create(TweenKind::Jump, target, duration);
  TweenRecord& r = At(t.index_);
  r.access = local ? &detail::kLocalPositionAccess : &detail::kPositionAccess;
  r.param = Vec4(end, 0.0f);
  // Height and number of hops for Apply; at least one hop.
  r.extra = Vec4(power, static_cast<float>(std::max(jumps, 1)), 0.0f, 0.0f);
  return t;
}

Tween TweenSystem::NewPath(Transform* target, bool local, std::span<const Vec3> points, float duration,
                           PathType type) {
  if (!target) {
    Log("Tween: no transform to move along a path; nothing made");
    return {};
  }
  Tween t = Create(TweenKind::Path, target, duration);
  TweenRecord& r = At(t.index_);
  r.access = local ? &detail::kLocalPositionAccess : &detail::kPositionAccess;
  // Copied, so the caller's points need not outlive this call.
  r.points.assign(points.begin(), points.end());
  r.pathType = type;
  return t;
}

// A tween of no duration finishes in the first update at or past its delay, so the callback is
// simply its completion callback. With no target, it lasts until it runs, is killed, or loses an
// owner set on it.
Tween TweenSystem::NewCall(float delay, std::function<void()> callback) {
  Tween t = Create(TweenKind::Call, nullptr, 0.0f);
  TweenRecord& r = At(t.index_);
  r.delay = std::max(delay, 0.0f);
  r.onComplete = std::move(callback);
  return t;
}

// Starts with duration 0 and grows as things are added; left empty, it finishes in its first
// update.
Sequence TweenSystem::NewSequence() {
  Tween t = Create(TweenKind::Sequence, nullptr, 0.0f);
  return Sequence(t.index_, t.generation_);
}

}  // namespace dw
