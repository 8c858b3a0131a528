/*
 * Forwards calls on Tween and Sequence handles to the current TweenSystem, which resolves a handle
 * to its record. Queries, callbacks and the owner go through Find, settings through FindUnstarted,
 * and controls and sequence building pass the handle itself on. With no system or no record,
 * queries return false or zero and setters still return the handle, so a chain carries on.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/tween/internal/tween_record.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_system.h"

namespace dw {

bool Tween::isActive() const {
  TweenSystem* s = TweenSystem::Current();
  return s && s->Find(*this);
}

// Looks only at the pause flag, so a tween still waiting out its delay counts as playing.
bool Tween::isPlaying() const {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  return r && !r->paused;
}

bool Tween::hasStarted() const {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  return r && r->started;
}

float Tween::duration() const {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  return r ? r->duration : 0.0f;
}

float Tween::elapsed() const {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  // The position includes the delay: with a delay of 2, a position of 1.5 gives 0, not -0.5.
  return r ? static_cast<float>(std::max(r->position - r->delay, 0.0)) : 0.0f;
}

int Tween::completedLoops() const {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  if (!r) return 0;
  double played = std::max(r->position - r->delay, 0.0);
  // A zero duration cannot be divided by, so all loops count as done once the tween has finished
  // and none before. An endless one (-1) then reports 1.
  if (r->duration <= 0.0f) return r->finished ? std::max(r->loops, 1) : 0;
  // The small addition keeps a quotient that rounding left just under a whole number, such as
  // 2.9999999999, from being floored to 2.
  int done = static_cast<int>(std::floor(played / r->duration + 1e-9));
  return r->loops > 0 ? std::min(done, r->loops) : done;
}

Tween Tween::SetEase(Ease ease, float overshoot) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->FindUnstarted(*this, "the ease") : nullptr) {
    r->ease = ease;
    r->overshoot = overshoot;
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->FindUnstarted(*this, "the delay") : nullptr;
  if (!r) return *this;
  // The sequence counted the delay when it placed the tween, so a later change would no longer fit
  // its timeline.
  if (r->parent != detail::kNoParent) {
    Log("Tween: the delay of a tween already placed in a sequence cannot change; ignored");
  } else {
    // NaN, infinity and negative delays all become 0.
    r->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  }
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->FindUnstarted(*this, "the loops") : nullptr;
  if (!r) return *this;
  if (r->parent != detail::kNoParent) {
    Log("Tween: the loops of a tween already placed in a sequence cannot change; ignored");
  } else {
    // -5 is stored as -1 and 0 as 1, so the count is either -1 or at least 1.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}

Tween Tween::SetUnscaled(bool unscaled) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->FindUnstarted(*this, "the time source") : nullptr)
    r->unscaled = unscaled;
  return *this;
}

Tween Tween::SetRelative(bool relative) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->FindUnstarted(*this, "relative") : nullptr) r->relative = relative;
  return *this;
}

Tween Tween::SetOwner(Object* owner) {
  TweenSystem* s = TweenSystem::Current();
  detail::TweenRecord* r = s ? s->Find(*this) : nullptr;
  if (!r) return *this;
  r->ownerId = owner ? owner->id() : ObjectId{};
  // Cleared first, so that a null owner, or one that is neither a scene object nor a component,
  // leaves no pointer from an earlier call. A dynamic_cast of null gives null, so a null owner
  // passes both tests below.
  r->ownerHost = nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(owner)) r->ownerHost = so;
  else if (auto* c = dynamic_cast<Component*>(owner)) r->ownerHost = c->gameObject();
  return *this;
}

// Uses Find, so a callback can also be set after the tween has started. A second call replaces the
// first callback, and an empty function removes it; OnUpdate and OnComplete work the same way.
Tween Tween::OnStart(std::function<void()> callback) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->Find(*this) : nullptr) r->onStart = std::move(callback);
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->Find(*this) : nullptr) r->onUpdate = std::move(callback);
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
  TweenSystem* s = TweenSystem::Current();
  if (detail::TweenRecord* r = s ? s->Find(*this) : nullptr) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoPause(*this);
}
void Tween::Play() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoPlay(*this);
}
void Tween::Rewind() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoRewind(*this);
}
void Tween::Restart() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoRestart(*this);
}
void Tween::Complete() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoComplete(*this);
}
void Tween::Kill() {
  if (TweenSystem* s = TweenSystem::Current()) s->DoKill(*this);
}

Sequence Sequence::Append(Tween tween) {
  // The two flags are join and append, in that order. With either set the place comes from the
  // sequence itself, so 0.0 is only a filler; Insert passes both as false with a real time.
  if (TweenSystem* s = TweenSystem::Current()) s->AddToSequence(*this, 0.0, false, true, tween);
  return *this;
}
Sequence Sequence::Join(Tween tween) {
  if (TweenSystem* s = TweenSystem::Current()) s->AddToSequence(*this, 0.0, true, false, tween);
  return *this;
}
Sequence Sequence::Insert(float time, Tween tween) {
  if (TweenSystem* s = TweenSystem::Current()) s->AddToSequence(*this, time, false, false, tween);
  return *this;
}
Sequence Sequence::AppendInterval(float seconds) {
  if (TweenSystem* s = TweenSystem::Current()) s->AddIntervalToSequence(*this, seconds);
  return *this;
}
Sequence Sequence::AppendCallback(std::function<void()> callback) {
  // Here the one flag means append, and again the 0.0 beside it is a filler.
  if (TweenSystem* s = TweenSystem::Current())
    s->AddCallbackToSequence(*this, 0.0, true, std::move(callback));
  return *this;
}
Sequence Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (TweenSystem* s = TweenSystem::Current())
    s->AddCallbackToSequence(*this, time, false, std::move(callback));
  return *this;
}

}  // namespace dw
