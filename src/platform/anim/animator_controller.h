#pragma once
// AnimatorController: the parameters, states (each with a clip), default state and transitions
// that an Animator plays. Loaded from a controller file (see docs/animation-format.md) and
// shared, read-only, by every animator that names it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_clip.h"
#include "platform/data/asset_field.h"

namespace dw {

enum class AnimParameterType { Bool, Int, Float, Trigger };

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Bool;
  /// Start value (bool and trigger: 0 or 1; int: a whole number).
  float defaultValue = 0.0f;
};

enum class AnimConditionMode {
  IsTrue,     ///< bool parameter is true
  IsFalse,    ///< bool parameter is false
  IsSet,      ///< trigger is set (the transition that takes it consumes it)
  Greater,    ///< int or float parameter > threshold
  Less,       ///< int or float parameter < threshold
  Equals,     ///< int parameter == threshold
  NotEquals,  ///< int parameter != threshold
};

struct AnimCondition {
  int parameter = 0;  ///< index into AnimatorController::parameters
  AnimConditionMode mode = AnimConditionMode::IsTrue;
  float threshold = 0.0f;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  /// Source state index, or kAnyState.
  int from = kAnyState;
  int to = 0;
  /// All must hold.
  std::vector<AnimCondition> conditions;
  /// Cross-fade time in seconds (0: a cut).
  float duration = 0.0f;
  /// When set, the transition waits until the source's normalised time reaches exitTime
  /// (in looping states: each time it passes exitTime + a whole number of loops).
  bool hasExitTime = false;
  float exitTime = 0.0f;
};

/// A property of one target that some clip of the controller drives. Animators bind each slot
/// once, so cross-fades can match the tracks of two clips.
struct AnimSlot {
  std::string path;
  AnimTrackProperty property = AnimTrackProperty::Position;
  const AnimColorProperty* color = nullptr;
};

struct AnimState {
  std::string name;
  /// Never null (a state without animation has an empty clip).
  std::shared_ptr<const AnimClip> clip;
  /// Multiplier on clip time; 0 or more.
  float speed = 1.0f;
  bool loop = false;
  /// For each track of the clip, its slot in AnimatorController::slots.
  std::vector<int> trackSlots;
  /// Index of the clip's first event among all events of the controller's states.
  int firstEvent = 0;
};

struct AnimatorController {
  /// The name scene files use: the file's path under the content folder without ".controller.json".
  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  int defaultState = 0;
  /// In file order; an animator tries any-state transitions first, then its state's.
  std::vector<AnimTransition> transitions;
  std::vector<int> anyStateTransitions;
  /// Transition indices by source state.
  std::vector<std::vector<int>> stateTransitions;
  std::vector<AnimSlot> slots;
  /// Events summed over all states.
  int eventCount = 0;

  /// Index of the state called `name`, or -1.
  int FindState(std::string_view stateName) const;
  /// Index of the parameter called `name`, or -1.
  int FindParameter(std::string_view parameterName) const;
};

/// A handle on a loaded controller, as an Animator's `controller` field holds it.
class AnimatorControllerRef {
 public:
  AnimatorControllerRef() = default;
  explicit AnimatorControllerRef(std::shared_ptr<const AnimatorController> controller)
      : controller_(std::move(controller)) {}
  const AnimatorController* get() const { return controller_.get(); }
  const AnimatorController* operator->() const { return controller_.get(); }
  explicit operator bool() const { return controller_ != nullptr; }
  /// The controller's name, or "" for none.
  std::string name() const { return controller_ ? controller_->name : std::string(); }
  friend bool operator==(const AnimatorControllerRef& a, const AnimatorControllerRef& b) {
    return a.controller_ == b.controller_;
  }

 private:
  std::shared_ptr<const AnimatorController> controller_;
};

/// Scene files name controllers by their name in AnimatorControllers.
template <>
struct AssetField<AnimatorControllerRef> {
  static constexpr const char* kKind = "animator controller";
  static bool FromName(std::string_view name, AnimatorControllerRef& out, std::string& error);
  static std::string ToName(const AnimatorControllerRef& value) { return value.name(); }
};

}  // namespace dw
