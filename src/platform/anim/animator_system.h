#pragma once
// AnimatorSystem: advances every enabled animator on an active object once per frame, in frame
// step 5 after routines and tweens (SystemOrder::kAnimators).

#include <vector>

#include "platform/core/engine_system.h"

namespace dw {

class Animator;
class Engine;

class AnimatorSystem : public EngineSystem {
 public:
  /// The engine's animator system, added at SystemOrder::kAnimators when it has none yet.
  static AnimatorSystem& Install(Engine& engine);

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void Shutdown() override;

  /// Animators advanced each frame (enabled, on active objects).
  int animatorCount() const { return static_cast<int>(animators_.size()) - holes_; }

  // Called by Animator::OnEnable and OnDisable.
  void Add(Animator* animator);
  void Remove(Animator* animator);

 private:
  void Compact();

  std::vector<Animator*> animators_;
  int holes_ = 0;
  bool walking_ = false;
};

}  // namespace dw
