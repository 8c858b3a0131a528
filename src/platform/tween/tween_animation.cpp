/*
 * Builds a tween from authored settings and keeps its handle, through which the other controls
 * act. Play makes the tween by kind and ties it to this component; enabling may call Play, while
 * disabling and destroying call Stop.
 */
#include "platform/tween/tween_animation.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/color_target.h"
#include "platform/tween/tweens.h"

namespace dw {

void TweenAnimation::Play() {
  // An active tween is resumed, not rebuilt, so changed settings wait until it has ended or been
  // stopped.
  if (tween_.isActive()) {
    tween_.Play();
    return;
  }
  Transform* t = transform();
  Tween made;
  switch (kind) {
    case TweenAnimationKind::Move: made = Tweens::Move(t, endValue, duration); break;
    case TweenAnimationKind::LocalMove: made = Tweens::LocalMove(t, endValue, duration); break;
    case TweenAnimationKind::Rotate: made = Tweens::LocalRotate(t, endValue, duration, rotateMode); break;
    case TweenAnimationKind::Scale: made = Tweens::LocalScale(t, endValue, duration); break;
    case TweenAnimationKind::Color:
    case TweenAnimationKind::Fade: {
      Component* target = ColorTargets::FindOn(*gameObject());
      if (!target) {
        Log("TweenAnimation on {}: the object has no component with a colour; nothing plays", name());
        return;
      }
      made = kind == TweenAnimationKind::Color ? Tweens::ToColor(target, endColor, duration)
                                               : Tweens::Fade(target, endAlpha, duration);
      if (relative) Log("TweenAnimation on {}: colours are not relative; the end value is used", name());
      break;
    }
  }
  // Applied right after creation, as these settings are refused once the tween has had its first
  // update.
  tween_ = made.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetUnscaled(unscaledTime);
  if (relative && kind != TweenAnimationKind::Color && kind != TweenAnimationKind::Fade)
    tween_.SetRelative(true);
  // The tween stops with this component, not only with the transform it moves.
  tween_.SetOwner(this);
}

void TweenAnimation::Pause() { tween_.Pause(); }
void TweenAnimation::Restart() {
  // An ended tween cannot be restarted through its handle, so Play makes a new one, which starts
  // from the object's current values.
  if (tween_.isActive()) tween_.Restart();
  else Play();
}
void TweenAnimation::Rewind() { tween_.Rewind(); }
void TweenAnimation::Complete() { tween_.Complete(); }
void TweenAnimation::Stop() {
  // Killed before the handle is cleared, since the handle is what reaches the tween.
  tween_.Kill();
  tween_ = Tween{};
}

void TweenAnimation::OnEnable() {
  if (autoPlay) Play();
}
void TweenAnimation::OnDisable() { Stop(); }
void TweenAnimation::OnDestroy() { Stop(); }

}  // namespace dw
