#pragma once
// Tweens: the shortcuts that make tweens. Each returns a Tween handle to configure and keep;
// an empty handle (and one log line) when there is nothing to tween or no tween system runs.
// Durations are in seconds, angles in degrees. The tween's start value is read at its first
// update after its delay; the default easing is out-quad.
//
//   dw::Tweens::LocalMoveY(cabin, cabin->localPosition().y - 1.5f, 14.0f).OnComplete(done);
//   dw::Tweens::LocalRotate(blades, {0, 0, 360}, 1.0f, dw::RotateMode::FullTurn)
//       .SetEase(dw::Ease::Linear).SetLoops(4);
//
// Any value of a component can be tweened through a getter and a setter; this is how the
// subsystems with their own kinds of values write one-line shortcuts:
//
//   dw::Tween FillAmount(dw::Image* image, float end, float duration) {
//     return dw::Tweens::To(image, &dw::Image::fillAmount, &dw::Image::SetFillAmount, end, duration);
//   }
//   dw::Tweens::To(light, &dw::Light::intensity, &dw::Light::SetIntensity, 2.0f, 0.5f);
//   dw::Tweens::To(this, &Fan::speed, 0.0f, 3.0f);   // a public field
//   dw::Tweens::To(this, [this] { return volume; }, [this](float v) { volume = v; }, 0.0f, 1.0f);
//
// The target given first is checked before every update: once it is destroyed the tween dies
// silently. Values: float, Vec2, Vec3, Vec4, Color (per channel) and Quat (spherical).

#include <concepts>
#include <functional>
#include <span>
#include <type_traits>

#include "platform/math/math.h"
#include "platform/tween/curve_path.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace dw {

class Component;
class Object;
class Transform;

/// How a value type is packed for tweening; defined for float, Vec2, Vec3, Vec4, Color, Quat.
template <class T>
struct TweenValueTraits;
template <>
struct TweenValueTraits<float> {
  static constexpr int kDims = 1;
  static constexpr bool kSlerp = false;
  static Vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
  static float Unpack(const Vec4& v) { return v.x; }
};
template <>
struct TweenValueTraits<Vec2> {
  static constexpr int kDims = 2;
  static constexpr bool kSlerp = false;
  static Vec4 Pack(Vec2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
  static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <>
struct TweenValueTraits<Vec3> {
  static constexpr int kDims = 3;
  static constexpr bool kSlerp = false;
  static Vec4 Pack(Vec3 v) { return {v, 0.0f}; }
  static Vec3 Unpack(const Vec4& v) { return Vec3(v); }
};
template <>
struct TweenValueTraits<Vec4> {
  static constexpr int kDims = 4;
  static constexpr bool kSlerp = false;
  static Vec4 Pack(Vec4 v) { return v; }
  static Vec4 Unpack(const Vec4& v) { return v; }
};
template <>
struct TweenValueTraits<Color> {
  static constexpr int kDims = 4;
  static constexpr bool kSlerp = false;
  static Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
  static Color Unpack(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct TweenValueTraits<Quat> {
  static constexpr int kDims = 4;
  static constexpr bool kSlerp = true;
  static Vec4 Pack(Quat q) { return {q.x, q.y, q.z, q.w}; }
  static Quat Unpack(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
};

template <class T>
concept TweenValue = requires {
  TweenValueTraits<T>::kDims;
};

class Tweens {
 public:
  // Any value.

  /// Tweens the value that `getter()` reads and `setter(value)` writes to `end`. `target` is
  /// the object the value belongs to (checked before every update; null: never checked).
  template <class Get, class Set, class End>
  requires std::invocable<Get> && TweenValue<std::decay_t<std::invoke_result_t<Get>>> &&
      std::invocable<Set, std::decay_t<std::invoke_result_t<Get>>> &&
      std::convertible_to<End, std::decay_t<std::invoke_result_t<Get>>>
  static Tween To(Object* target, Get getter, Set setter, End end, float duration) {
    using V = std::decay_t<std::invoke_result_t<Get>>;
    return Make<V>(
        target, [getter](Object*) { return TweenValueTraits<V>::Pack(getter()); },
        [setter](Object*, const Vec4& v) { setter(TweenValueTraits<V>::Unpack(v)); }, static_cast<V>(end),
        duration);
  }

  /// Tweens a value of `target` read by the member function `getter` and written by `setter`.
  template <class C, class Get, class Set, class End>
  requires std::is_member_function_pointer_v<Get> && std::invocable<Get, C&> &&
      TweenValue<std::decay_t<std::invoke_result_t<Get, C&>>> &&
      std::invocable<Set, C&, std::decay_t<std::invoke_result_t<Get, C&>>> &&
      std::convertible_to<End, std::decay_t<std::invoke_result_t<Get, C&>>>
  static Tween To(C* target, Get getter, Set setter, End end, float duration) {
    using V = std::decay_t<std::invoke_result_t<Get, C&>>;
    if (!target) return Nothing("the target is null");
    return Make<V>(
        target,
        [getter](Object* o) { return TweenValueTraits<V>::Pack(std::invoke(getter, *static_cast<C*>(o))); },
        [setter](Object* o, const Vec4& v) {
          std::invoke(setter, *static_cast<C*>(o), TweenValueTraits<V>::Unpack(v));
        },
        static_cast<V>(end), duration);
  }

  /// Tweens a public field of `target`.
  template <class C, class B, class V, class End>
  requires std::derived_from<C, B> && TweenValue<V> && std::convertible_to<End, V>
  static Tween To(C* target, V B::*field, End end, float duration) {
    if (!target) return Nothing("the target is null");
    return Make<V>(
        target, [field](Object* o) { return TweenValueTraits<V>::Pack(static_cast<C*>(o)->*field); },
        [field](Object* o, const Vec4& v) { static_cast<C*>(o)->*field = TweenValueTraits<V>::Unpack(v); },
        static_cast<V>(end), duration);
  }

  // Transforms (rect transforms too: they are transforms).

  static Tween Move(Transform* target, Vec3 end, float duration);
  static Tween LocalMove(Transform* target, Vec3 end, float duration);
  /// One axis of the position (0 = x, 1 = y, 2 = z); the other axes stay free for others to move.
  static Tween MoveAxis(Transform* target, int axis, float end, float duration);
  static Tween LocalMoveAxis(Transform* target, int axis, float end, float duration);
  static Tween MoveX(Transform* t, float end, float d) { return MoveAxis(t, 0, end, d); }
  static Tween MoveY(Transform* t, float end, float d) { return MoveAxis(t, 1, end, d); }
  static Tween MoveZ(Transform* t, float end, float d) { return MoveAxis(t, 2, end, d); }
  static Tween LocalMoveX(Transform* t, float end, float d) { return LocalMoveAxis(t, 0, end, d); }
  static Tween LocalMoveY(Transform* t, float end, float d) { return LocalMoveAxis(t, 1, end, d); }
  static Tween LocalMoveZ(Transform* t, float end, float d) { return LocalMoveAxis(t, 2, end, d); }

  /// Turns to world Euler angles.
  static Tween Rotate(Transform* target, Vec3 endDegrees, float duration,
                      RotateMode mode = RotateMode::Shortest);
  /// Turns to local Euler angles.
  static Tween LocalRotate(Transform* target, Vec3 endDegrees, float duration,
                           RotateMode mode = RotateMode::Shortest);
  /// Turns to a local rotation the short way (spherical interpolation).
  static Tween LocalRotation(Transform* target, Quat end, float duration);

  static Tween LocalScale(Transform* target, Vec3 end, float duration);
  static Tween LocalScale(Transform* target, float end, float duration) {
    return LocalScale(target, Vec3(end), duration);
  }
  /// One axis of the scale; the other axes stay free.
  static Tween LocalScaleAxis(Transform* target, int axis, float end, float duration);

  /// Shakes: `strength` per axis (units, degrees or scale), `vibrato` swings per second,
  /// `randomness` in degrees (0: straight back and forth), shrinking to nothing with
  /// `fadeOut`. A shake ends exactly where it started.
  static Tween ShakePosition(Transform* target, float duration, Vec3 strength, float vibrato = 10.0f,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeRotation(Transform* target, float duration, Vec3 strength, float vibrato = 10.0f,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform* target, float duration, Vec3 strength, float vibrato = 10.0f,
                          float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakePosition(Transform* target, float duration, float strength, float vibrato = 10.0f,
                             float randomness = 90.0f, bool fadeOut = true) {
    return ShakePosition(target, duration, Vec3(strength), vibrato, randomness, fadeOut);
  }
  static Tween ShakeRotation(Transform* target, float duration, float strength, float vibrato = 10.0f,
                             float randomness = 90.0f, bool fadeOut = true) {
    return ShakeRotation(target, duration, Vec3(strength), vibrato, randomness, fadeOut);
  }
  static Tween ShakeScale(Transform* target, float duration, float strength, float vibrato = 10.0f,
                          float randomness = 90.0f, bool fadeOut = true) {
    return ShakeScale(target, duration, Vec3(strength), vibrato, randomness, fadeOut);
  }

  /// Hops to `end` (world position): across in a straight line, `jumps` times up by `power`
  /// and down again; a difference in height is spread over the way.
  static Tween Jump(Transform* target, Vec3 end, float power, int jumps, float duration);
  static Tween LocalJump(Transform* target, Vec3 end, float power, int jumps, float duration);

  /// Moves from where the target is through `points` (world positions), at even speed along
  /// the way.
  static Tween Path(Transform* target, std::span<const Vec3> points, float duration,
                    PathType type = PathType::Linear);
  static Tween LocalPath(Transform* target, std::span<const Vec3> points, float duration,
                         PathType type = PathType::Linear);

  // Colours of components registered in ColorTargets.

  static Tween ToColor(Component* target, Color end, float duration);
  /// The alpha channel only; the other channels stay free.
  static Tween Fade(Component* target, float alpha, float duration);

  // Timing.

  /// Calls `callback` after `delay` seconds (a tween with no target: give it an owner).
  static Tween DelayedCall(float delay, std::function<void()> callback);
  static Sequence NewSequence();

  // Every tween of a target (a component or transform; a scene object also covers the tweens
  // of its components).

  static int Kill(Object* target, bool complete = false);
  static int Rewind(Object* target);
  static int Pause(Object* target);
  static int Play(Object* target);
  static int Count(Object* target);
  static void KillAll();

 private:
  static Tween Nothing(const char* why);
  template <class V>
  static Tween Make(Object* target, std::function<Vec4(Object*)> get,
                    std::function<void(Object*, const Vec4&)> set, const V& end, float duration) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return Nothing("no tween system is running");
    return s->NewValue(target, TweenValueTraits<V>::kDims, TweenValueTraits<V>::kSlerp, std::move(get),
                       std::move(set), TweenValueTraits<V>::Pack(end), duration);
  }
};

}  // namespace dw
