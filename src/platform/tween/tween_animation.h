#pragma once
// TweenAnimation: a tween authored in a scene file. With `autoPlay` it starts whenever the
// component becomes enabled (on an active object); disabling it, or deactivating its object,
// stops the tween where it is. Scene files and bindings can also call Play, Pause, Restart,
// Rewind, Complete and Stop. The start value is read when the tween starts (after its delay).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace dw {

/// What a TweenAnimation changes. Values are explicit for scene files.
enum class TweenAnimationKind : int32_t {
  /// World position to `endValue`.
  Move = 0,
  /// Local position to `endValue`.
  LocalMove = 1,
  /// Local rotation to the Euler angles `endValue` (degrees), turning as `rotateMode` says.
  Rotate = 2,
  /// Local scale to `endValue`.
  Scale = 3,
  /// Colour of the object's first colour target (see ColorTargets) to `endColor`.
  Color = 4,
  /// Alpha of the object's first colour target to `endAlpha`.
  Fade = 5,
};

class TweenAnimation : public Component {
  DW_COMPONENT(TweenAnimation, Component)
 public:
  TweenAnimation() = default;
  /// A copy has the same settings and no running tween.
  TweenAnimation(const TweenAnimation& o)
      : Component(o),
        kind(o.kind),
        endValue(o.endValue),
        endColor(o.endColor),
        endAlpha(o.endAlpha),
        duration(o.duration),
        ease(o.ease),
        delay(o.delay),
        loops(o.loops),
        loopType(o.loopType),
        rotateMode(o.rotateMode),
        relative(o.relative),
        unscaledTime(o.unscaledTime),
        autoPlay(o.autoPlay) {}

  TweenAnimationKind kind = TweenAnimationKind::LocalMove;
  /// End position, Euler angles or scale (an offset from the start when `relative`).
  Vec3 endValue{0.0f};
  Color endColor = Color::White();
  float endAlpha = 0.0f;
  /// Seconds of one loop.
  float duration = 1.0f;
  Ease ease = Ease::OutQuad;
  /// Seconds between starting and moving.
  float delay = 0.0f;
  /// Times to play (-1: for ever).
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
  bool relative = false;
  /// Runs on unscaled time (it goes on at time scale 0).
  bool unscaledTime = false;
  /// Starts when the component is enabled.
  bool autoPlay = true;

  template <class V>
  void Fields(V& v) {
    v("kind", kind);
    v("endValue", endValue);
    v("endColor", endColor);
    v("endAlpha", endAlpha);
    v("duration", duration);
    v("ease", ease);
    v("delay", delay);
    v("loops", loops);
    v("loopType", loopType);
    v("rotateMode", rotateMode);
    v("relative", relative);
    v("unscaledTime", unscaledTime);
    v("autoPlay", autoPlay);
  }

  /// Starts the tween (a paused one resumes; a running one goes on).
  void Play();
  void Pause();
  /// Back to the start values and on again.
  void Restart();
  /// Back to the start values, paused.
  void Rewind();
  /// Jumps to the end values and ends the tween.
  void Complete();
  /// Ends the tween where it is.
  void Stop();
  /// The running tween (an inactive handle when none runs).
  Tween tween() const { return tween_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Tween tween_;
};

}  // namespace dw
