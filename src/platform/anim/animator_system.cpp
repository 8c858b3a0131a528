/*
 * Holds borrowed pointers to animators and advances them in list order, with each animator storing
 * its own place in the list. Removal blanks that place, and Compact closes the gaps at once, or
 * after the walk when Advance is running. Shutdown detaches the animators still listed.
 */
#include "platform/anim/animator_system.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace dw {

AnimatorSystem& AnimatorSystem::Install(Engine& engine) {
  if (AnimatorSystem* existing = engine.GetSystem<AnimatorSystem>()) return *existing;
  return engine.AddSystem<AnimatorSystem>(SystemOrder::kAnimators);
}

void AnimatorSystem::Add(Animator* animator) {
  if (animator->systemIndex_ >= 0) return;
  animator->system_ = this;
  animator->systemIndex_ = static_cast<int>(animators_.size());
  animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  int i = animator->systemIndex_;
  if (i < 0) return;
  // Blanking rather than erasing keeps the later indices valid while Advance walks the list.
  animators_[i] = nullptr;
  animator->systemIndex_ = -1;
  ++holes_;
  if (!walking_) Compact();
}

void AnimatorSystem::Compact() {
  if (holes_ == 0) return;
  size_t out = 0;
  for (Animator* a : animators_) {
    if (!a) continue;
    // [A, null, C] becomes [A, C], with C's stored index going from 2 to 1.
    a->systemIndex_ = static_cast<int>(out);
    animators_[out++] = a;
  }
  animators_.resize(out);
  holes_ = 0;
}

void AnimatorSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  walking_ = true;
  // Animators enabled by an event during this walk start at the next frame.
  size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (a) a->Advance(a->unscaledTime ? unscaledDeltaTime : deltaTime);
  }
  walking_ = false;
  Compact();
}

void AnimatorSystem::Shutdown() {
  for (Animator* a : animators_) {
    if (!a) continue;
    a->system_ = nullptr;
    a->systemIndex_ = -1;
  }
  animators_.clear();
  holes_ = 0;
}

}  // namespace dw
