/*
 * Turns each shortcut call into one request to the current TweenSystem, which makes the tween and
 * gives back its handle. Most transform shortcuts pass a ready-made accessor and an end value
 * packed into a Vec4, while colours and quaternions supply their own getter and setter. The system
 * is looked up anew on every call and no state is kept here. Without a system, the making calls
 * log a line and return an empty handle, whereas the calls that act on existing tweens do nothing
 * and stay quiet.
 */
#include "platform/tween/tweens.h"

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/color_target.h"
#include "platform/tween/internal/transform_access.h"

namespace dw {
namespace {
// Used by the calls that make something, where a missing system means the caller gets an empty
// handle. Kill, Pause, Count and their like ask TweenSystem::Current() directly, so they log
// nothing.
TweenSystem* System() {
  TweenSystem* s = TweenSystem::Current();
  if (!s) Log("Tweens: no tween system is running; nothing made");
  return s;
}
}  // namespace

// `why` lands in the middle of the log line, so pass a bare fragment: "no component to fade" gives
// "Tweens: no component to fade; nothing made".
Tween Tweens::Nothing(const char* why) {
  Log("Tweens: {}; nothing made", why);
  return {};
}

// The 3 is the number of channels in use; the fourth component of the Vec4 is only padding.
Tween Tweens::Move(Transform* t, Vec3 end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kPositionAccess, 3, Vec4(end, 0.0f), d) : Tween{};
}

Tween Tweens::LocalMove(Transform* t, Vec3 end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kLocalPositionAccess, 3, Vec4(end, 0.0f), d) : Tween{};
}

// The end value sits in x whichever axis is meant, and the axis travels separately as the last
// argument. MoveY(t, 5, d) arrives as axis 1 and passes one channel, (5, 0, 0, 0), with axis 1.
Tween Tweens::MoveAxis(Transform* t, int axis, float end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kPositionAxisAccess, 1, Vec4(end, 0, 0, 0), d, axis) : Tween{};
}

Tween Tweens::LocalMoveAxis(Transform* t, int axis, float end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kLocalPositionAxisAccess, 1, Vec4(end, 0, 0, 0), d, axis) : Tween{};
}

// The end stays in Euler degrees instead of becoming a quaternion, because a quaternion cannot
// tell a turn of 360 degrees from no turn, and FullTurn needs that difference. The false selects
// world angles; LocalRotate passes true.
Tween Tweens::Rotate(Transform* t, Vec3 end, float d, RotateMode mode) {
  TweenSystem* s = System();
  return s ? s->NewEuler(t, false, end, d, mode) : Tween{};
}

Tween Tweens::LocalRotate(Transform* t, Vec3 end, float d, RotateMode mode) {
  TweenSystem* s = System();
  return s ? s->NewEuler(t, true, end, d, mode) : Tween{};
}

Tween Tweens::LocalRotation(Transform* t, Quat end, float d) {
  // The getter and setter below dereference the object they are given, so a null transform is
  // refused here. Testing it before the system also keeps a failed call to one log line.
  if (!t) return Nothing("no transform to turn");
  TweenSystem* s = System();
  if (!s) return {};
  // 4 and true match kDims and kSlerp of TweenValueTraits<Quat>. The casts back to Transform hold
  // because t itself is passed as the target, and the end goes through the same PackQuat as the
  // getter, so the channels line up.
  return s->NewValue(
      t, 4, true, [](Object* o) { return detail::PackQuat(static_cast<Transform*>(o)->localRotation()); },
      [](Object* o, const Vec4& v) { static_cast<Transform*>(o)->SetLocalRotation(detail::UnpackQuat(v)); },
      detail::PackQuat(end), d);
}

Tween Tweens::LocalScale(Transform* t, Vec3 end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kLocalScaleAccess, 3, Vec4(end, 0.0f), d) : Tween{};
}

Tween Tweens::LocalScaleAxis(Transform* t, int axis, float end, float d) {
  TweenSystem* s = System();
  return s ? s->NewTransform(t, detail::kLocalScaleAxisAccess, 1, Vec4(end, 0, 0, 0), d, axis) : Tween{};
}

Tween Tweens::ShakePosition(Transform* t, float d, Vec3 strength, float vibrato, float randomness,
                            bool fadeOut) {
  // All three shakes work on local values, so a position shake moves along the parent's axes. The
  // bool after the accessor is true only for the rotation shake.
  TweenSystem* s = System();
  return s ? s->NewShake(t, detail::kLocalPositionAccess, false, d, strength, vibrato, randomness, fadeOut)
           : Tween{};
}

Tween Tweens::ShakeRotation(Transform* t, float d, Vec3 strength, float vibrato, float randomness,
                            bool fadeOut) {
  TweenSystem* s = System();
  return s ? s->NewShake(t, detail::kLocalRotationAccess, true, d, strength, vibrato, randomness, fadeOut)
           : Tween{};
}

Tween Tweens::ShakeScale(Transform* t, float d, Vec3 strength, float vibrato, float randomness,
                         bool fadeOut) {
  TweenSystem* s = System();
  return s ? s->NewShake(t, detail::kLocalScaleAccess, false, d, strength, vibrato, randomness, fadeOut)
           : Tween{};
}

Tween Tweens::Jump(Transform* t, Vec3 end, float power, int jumps, float d) {
  // Jump and LocalJump differ only in the flag after the transform: false for a world end
  // position, true for a local one. Path and LocalPath use the same convention.
  TweenSystem* s = System();
  return s ? s->NewJump(t, false, end, power, jumps, d) : Tween{};
}

Tween Tweens::LocalJump(Transform* t, Vec3 end, float power, int jumps, float d) {
  TweenSystem* s = System();
  return s ? s->NewJump(t, true, end, power, jumps, d) : Tween{};
}

Tween Tweens::Path(Transform* t, std::span<const Vec3> points, float d, PathType type) {
  TweenSystem* s = System();
  return s ? s->NewPath(t, false, points, d, type) : Tween{};
}

Tween Tweens::LocalPath(Transform* t, std::span<const Vec3> points, float d, PathType type) {
  TweenSystem* s = System();
  return s ? s->NewPath(t, true, points, d, type) : Tween{};
}

Tween Tweens::ToColor(Component* target, Color end, float d) {
  if (!target) return Nothing("no component to colour");
  // The lookup uses the type reported by the object itself, so a plain Component pointer is enough
  // for the caller.
  const ColorTargets::Access* a = ColorTargets::Find(target->GetType());
  if (!a) {
    Log("Tweens: {} has no colour that tweens can change; nothing made", target->GetType().name);
    return {};
  }
  // The captures copy the two accessors out of the table entry, so the stored functions do not
  // hold on to `a`. Color packs into four channels, so alpha is tweened along with the rest.
  return Make<Color>(
      target,
      [get = a->get](Object* o) { return TweenValueTraits<Color>::Pack(get(*static_cast<Component*>(o))); },
      [set = a->set](Object* o, const Vec4& v) {
        set(*static_cast<Component*>(o), TweenValueTraits<Color>::Unpack(v));
      },
      end, d);
}

Tween Tweens::Fade(Component* target, float alpha, float d) {
  if (!target) return Nothing("no component to fade");
  const ColorTargets::Access* a = ColorTargets::Find(target->GetType());
  if (!a) {
    Log("Tweens: {} has no colour that tweens can change; nothing made", target->GetType().name);
    return {};
  }
  // Only alpha is tweened, as one channel carried in x; the end value is packed the same way by
  // Make<float>.
  return Make<float>(
      target, [get = a->get](Object* o) { return Vec4(get(*static_cast<Component*>(o)).a, 0, 0, 0); },
      [get = a->get, set = a->set](Object* o, const Vec4& v) {
        Component& c = *static_cast<Component*>(o);
        // The colour is read again on every write, so changes others make to red, green and blue
        // survive. With a current colour of (1, 0.5, 0, 1) and v.x = 0.25, the setter receives (1,
        // 0.5, 0, 0.25).
        Color col = get(c);
        col.a = v.x;
        set(c, col);
      },
      alpha, d);
}

// With no system running, the callback is dropped without being called, so do not rely on it for
// work that must happen.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
  TweenSystem* s = System();
  return s ? s->NewCall(delay, std::move(callback)) : Tween{};
}

Sequence Tweens::NewSequence() {
  TweenSystem* s = System();
  return s ? s->NewSequence() : Sequence{};
}

// A result of 0 can mean either that the system reported 0 or that no system is running.
int Tweens::Kill(Object* target, bool complete) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Kill(target, complete) : 0;
}
int Tweens::Rewind(Object* target) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Rewind(target) : 0;
}
int Tweens::Pause(Object* target) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Pause(target) : 0;
}
int Tweens::Play(Object* target) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Play(target) : 0;
}
int Tweens::Count(Object* target) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Count(target) : 0;
}
void Tweens::KillAll() {
  if (TweenSystem* s = TweenSystem::Current()) s->KillAll();
}

}  // namespace dw
