#pragma once
// Animator: plays an animator controller on its object. Each update (frame step 5, after
// routines and tweens) it applies a pending Play, advances the playing state's clip, fires the
// clip's events that were passed, takes at most one transition whose conditions hold, and writes
// the pose to the object and its children. Events call the operation of that name on every
// component of this object that registers it (Methods), once per pass over the event's time.
//
// A disabled animator holds its pose and fires nothing; parameters may still be set.
// Deactivating the object puts the animator back in its default state with default parameters.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"

namespace dw {

class AnimatorSystem;

class Animator : public Component {
  DW_COMPONENT(Animator, Component)
 public:
  Animator() = default;
  /// Copies the fields and the enabled flag; the copy starts in the default state.
  Animator(const Animator& other)
      : Component(other), controller(other.controller), unscaledTime(other.unscaledTime) {}
  ~Animator() override;

  /// The controller to play (scene files give its name). Changing it starts the new one in its
  /// default state, with default parameters, at the next update.
  AnimatorControllerRef controller;
  /// Advance in real time, so the animation plays while the game's time scale is 0.
  bool unscaledTime = false;

  template <class V>
  void Fields(V& v) {
    v("controller", controller);
    v("unscaledTime", unscaledTime);
  }

  /// Starts `state` from its beginning at the next update, cancelling any transition; when it is
  /// already the playing state (and not leaving it), it goes on undisturbed. An unknown state
  /// writes one log line.
  void Play(const std::string& state);
  /// Starts `state` at `normalizedTime` (0 = start, 1 = end of one pass) at the next update,
  /// even when it is already playing.
  void Play(const std::string& state, float normalizedTime);

  /// Parameters by name. A missing parameter or one of another type writes one log line per name
  /// and is otherwise ignored (getters then read false or 0).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Sets a trigger: it stays set until a transition that tests it is taken (or ResetTrigger).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;

  /// The playing state's name ("" without a controller). During a cross-fade, the state being
  /// left until the fade ends.
  const std::string& currentStateName() const;
  /// Time in the playing state in passes of its clip: 0.5 is halfway through the first pass, 2.25
  /// a quarter into the third loop. A state whose clip has no length reads 1.
  float normalizedTime() const;
  /// True while cross-fading into another state.
  bool isInTransition() const { return inTransition_; }
  /// The state being faded into ("" when not in a transition).
  const std::string& nextStateName() const;

  /// Advances by `deltaTime` seconds; the AnimatorSystem calls it once per frame.
  void Advance(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimatorSystem;

  struct Playhead {
    int state = -1;
    double time = 0.0;          // seconds of clip time since the state was entered
    double prev = 0.0;          // time at the previous update
    bool hold = false;          // entered this update: do not advance yet
    bool includeStart = false;  // events exactly at `time` are still due
  };
  struct SlotTarget {
    Ref<Transform> transform;
    Ref<Component> component;
    bool reported = false;
  };
  enum class ParamKind { Bool, Int, Float, Trigger };

  void EnsureBound();
  void Bind();
  void ResolveTargets();
  void ResetToDefault();
  Playhead Enter(int state, float normalizedTime) const;
  void Step(Playhead& p, double dt) const;
  bool FireEvents(Playhead& p);
  bool CallEvent(const AnimState& state, int eventIndex, const AnimEvent& e);
  const AnimTransition* ChooseTransition() const;
  bool ConditionsHold(const AnimTransition& t) const;
  bool ExitTimeReached(const AnimTransition& t) const;
  bool BeginTransition(const AnimTransition& t);
  bool ApplyPose();
  Vec4 ReadSlot(int slot) const;
  bool WriteSlot(int slot, const Vec4& value);
  int ParamIndex(std::string_view name, ParamKind kind) const;
  double ClipTime(const Playhead& p) const;
  bool Interrupted(uint32_t epoch) const;

  AnimatorControllerRef bound_;
  std::vector<float> values_;
  Playhead cur_, next_;
  bool inTransition_ = false;
  double blendTime_ = 0.0;
  double blendDuration_ = 0.0;
  int pendingState_ = -1;
  float pendingNormalized_ = -1.0f;
  std::vector<SlotTarget> targets_;
  std::vector<Vec4> slotStart_, slotValue_;
  std::vector<uint32_t> slotStamp_;
  uint32_t stamp_ = 0;
  std::vector<uint8_t> eventWarned_;
  mutable std::vector<std::string> paramWarned_;
  uint32_t epoch_ = 0;  // changes when play is reset or stopped, so an update in progress stops
  AnimatorSystem* system_ = nullptr;
  int systemIndex_ = -1;
};

}  // namespace dw
