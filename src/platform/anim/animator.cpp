/*
 * Plays a state machine of clips from a bound copy of the public controller reference. Calls that
 * change play go through EnsureBound, which rebuilds the parameter and slot arrays when the
 * controller has changed; state, slot and parameter indexes hold only for that binding. Advance
 * takes a frame through Step, FireEvents, then the fade in progress or ChooseTransition, and last
 * ApplyPose. Event receivers and SetActive can re-enter this object, so a rebind, reset or disable
 * raises epoch_, and the update under way stops when it sees the new value.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_color_properties.h"
#include "platform/anim/animator_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/method_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dw {

namespace {

const std::string kNoName;
// Most loops of a looping clip whose events one step fires (a fast state on a short clip).
constexpr double kMaxLoopsPerStep = 4.0;

// Whether Methods::Call would take `arg` for an operation of `kind` (it converts numbers).
bool ArgumentFits(ArgKind kind, const MethodArg& arg) {
  // Alternative 0 fits every kind, and 2 and 3 each fit both number kinds. The indexes follow the
  // order of types in MethodArg, so changing that order means changing these tests.
  switch (kind) {
    case ArgKind::None: return true;
    case ArgKind::Bool: return arg.index() == 0 || arg.index() == 1;
    case ArgKind::Int:
    case ArgKind::Float: return arg.index() == 0 || arg.index() == 2 || arg.index() == 3;
    case ArgKind::String: return arg.index() == 0 || arg.index() == 4;
  }
  return false;
}

// Slots carry rotations as x, y, z, w in a Vec4, while Quat's constructor takes w first.
Vec4 FromQuat(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

const char* KindName(int kind) {
  static const char* const kNames[] = {"bool", "int", "float", "trigger"};
  return kNames[kind];
}

}  // namespace

// OnEnable gave the system this pointer, so it must not outlive the object. Remove may already
// have run from OnDisable or OnDestroy and has to accept a repeat.
Animator::~Animator() {
  if (system_) system_->Remove(this);
}

// Binding ------------------------------------------------------------------------------------

void Animator::EnsureBound() {
  if (!(bound_ == controller)) Bind();
}

void Animator::Bind() {
  bound_ = controller;
  // A receiver can cause a rebind during Advance; the new epoch makes that update stop before it
  // uses indexes of the former controller.
  ++epoch_;
  pendingState_ = -1;
  inTransition_ = false;
  const AnimatorController* c = bound_.get();
  if (!c) {
    values_.clear();
    targets_.clear();
    cur_ = {};
    return;
  }
  values_.resize(c->parameters.size());
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = c->parameters[i].defaultValue;
  targets_.assign(c->slots.size(), {});
  slotStart_.assign(c->slots.size(), Vec4(0.0f));
  slotValue_.assign(c->slots.size(), Vec4(0.0f));
  slotStamp_.assign(c->slots.size(), 0);
  eventWarned_.assign(static_cast<size_t>(c->eventCount), 0);
  cur_ = Enter(c->defaultState, 0.0f);
  ResolveTargets();
}

// Looks up each slot's object and, for colours, its component. It runs on binding and again at
// every enabling, so children added meanwhile are found. Within one binding a gap is logged once,
// until the target turns up and goes missing again.
void Animator::ResolveTargets() {
  const AnimatorController* c = bound_.get();
  if (!c || !gameObject()) return;
  for (size_t i = 0; i < c->slots.size(); ++i) {
    const AnimSlot& slot = c->slots[i];
    SlotTarget& target = targets_[i];
    Transform* t = slot.path.empty() ? transform() : transform()->Find(slot.path);
    target.transform = t;
    target.component = nullptr;
    bool found = t != nullptr;
    if (t && slot.property == AnimTrackProperty::Color) {
      target.component = AnimColorProperties::FindComponent(*t->gameObject(), *slot.color);
      found = target.component != nullptr;
    }
    if (found) {
      target.reported = false;
    } else if (!target.reported) {
      target.reported = true;
      if (!t)
        Log("Animator on {}: no child \"{}\" for controller {}; its tracks are skipped", name(), slot.path,
            c->name);
      else
        Log("Animator on {}: \"{}\" has no {} for controller {}; that track is skipped", name(), slot.path,
            slot.color->type->name, c->name);
    }
  }
}

// Restores parameters and playhead but keeps targets and arrays, since the binding is unchanged.
// The epoch is raised before the null check, so an update under way stops in either case.
void Animator::ResetToDefault() {
  const AnimatorController* c = bound_.get();
  ++epoch_;
  pendingState_ = -1;
  inTransition_ = false;
  if (!c) return;
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = c->parameters[i].defaultValue;
  cur_ = Enter(c->defaultState, 0.0f);
}

// Lifecycle ----------------------------------------------------------------------------------

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  EnsureBound();
  ResolveTargets();
  if (!system_) {
    if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<AnimatorSystem>();
    if (!system_) {
      Log("Animator on {}: the engine has no AnimatorSystem; it will not play", name());
      return;
    }
  }
  system_->Add(this);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
  ++epoch_;  // an update in progress (an event that disabled us) stops here
  // Switching off only this component leaves the state and parameters as they are, so it resumes
  // where it stopped; a hidden object starts over.
  if (!gameObject()->activeInHierarchy()) ResetToDefault();
}

void Animator::OnDestroy() {
  if (system_) system_->Remove(this);
}

// Parameters ---------------------------------------------------------------------------------

int Animator::ParamIndex(std::string_view paramName, ParamKind kind) const {
  const AnimatorController* c = controller.get();
  int index = c ? c->FindParameter(paramName) : -1;
  // The list of warned names is shared by all three failures and is not cleared on rebinding, so a
  // name is reported once in the animator's life.
  auto warn = [&](const std::string& message) {
    std::string key(paramName);
    if (std::find(paramWarned_.begin(), paramWarned_.end(), key) != paramWarned_.end()) return;
    paramWarned_.push_back(key);
    LogLine(message);
  };
  if (!c) {
    warn(fmt::format("Animator on {}: no controller, so no parameter \"{}\"", name(), paramName));
    return -1;
  }
  if (index < 0) {
    warn(fmt::format("Animator on {}: controller {} has no parameter \"{}\"", name(), c->name, paramName));
    return -1;
  }
  // The two enums are compared by number and KindName indexes its table with the same numbers, so
  // bool, int, float and trigger must keep one order in all three places.
  int actual = static_cast<int>(c->parameters[index].type);
  if (actual != static_cast<int>(kind)) {
    warn(fmt::format("Animator on {}: parameter \"{}\" of controller {} is a {}, not a {}", name(), paramName,
                     c->name, KindName(actual), KindName(static_cast<int>(kind))));
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view paramName, bool value) {
  // Binding first matters: a value stored before a rebind would be overwritten by the new
  // controller's defaults.
  EnsureBound();
  int i = ParamIndex(paramName, ParamKind::Bool);
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view paramName) const {
  int i = ParamIndex(paramName, ParamKind::Bool);
  if (i < 0) return false;
  // ParamIndex looked the name up in controller, so the index suits values_ only when that
  // controller is bound; until then the default is what the new binding will start with.
  return (bound_ == controller ? values_[i] : controller->parameters[i].defaultValue) != 0.0f;
}

void Animator::SetFloat(std::string_view paramName, float value) {
  EnsureBound();
  int i = ParamIndex(paramName, ParamKind::Float);
  if (i >= 0) values_[i] = value;
}

float Animator::GetFloat(std::string_view paramName) const {
  int i = ParamIndex(paramName, ParamKind::Float);
  if (i < 0) return 0.0f;
  return bound_ == controller ? values_[i] : controller->parameters[i].defaultValue;
}

void Animator::SetInteger(std::string_view paramName, int value) {
  EnsureBound();
  int i = ParamIndex(paramName, ParamKind::Int);
  if (i >= 0) values_[i] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view paramName) const {
  int i = ParamIndex(paramName, ParamKind::Int);
  if (i < 0) return 0;
  return static_cast<int>(bound_ == controller ? values_[i] : controller->parameters[i].defaultValue);
}

void Animator::SetTrigger(const std::string& paramName) {
  EnsureBound();
  int i = ParamIndex(paramName, ParamKind::Trigger);
  if (i >= 0) values_[i] = 1.0f;
}

void Animator::ResetTrigger(const std::string& paramName) {
  EnsureBound();
  int i = ParamIndex(paramName, ParamKind::Trigger);
  if (i >= 0) values_[i] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view paramName) const {
  int i = ParamIndex(paramName, ParamKind::Trigger);
  return i >= 0 && bound_ == controller && values_[i] != 0.0f;
}

// Playing ------------------------------------------------------------------------------------

void Animator::Play(const std::string& state) { Play(state, -1.0f); }

void Animator::Play(const std::string& state, float normalizedTime) {
  EnsureBound();
  const AnimatorController* c = bound_.get();
  int index = c ? c->FindState(state) : -1;
  if (index < 0) {
    Log("Animator on {}: Play(\"{}\"): {}", name(), state,
        c ? fmt::format("controller {} has no such state", c->name) : std::string("no controller"));
    return;
  }
  pendingState_ = index;
  pendingNormalized_ = normalizedTime;
}

const std::string& Animator::currentStateName() const {
  const AnimatorController* c = bound_.get();
  if (c && bound_ == controller && cur_.state >= 0) return c->states[cur_.state].name;
  // Not bound yet: the new controller starts in its default state.
  if (controller) return controller->states[controller->defaultState].name;
  return kNoName;
}

const std::string& Animator::nextStateName() const {
  if (!inTransition_ || !bound_.get()) return kNoName;
  return bound_->states[next_.state].name;
}

float Animator::normalizedTime() const {
  const AnimatorController* c = bound_.get();
  if (!c || cur_.state < 0) return 0.0f;
  float length = c->states[cur_.state].clip->length;
  // Time is not wrapped or capped: 3 s in a 2 s clip reads 1.5, looping or not.
  return length > 0.0f ? static_cast<float>(cur_.time / length) : 1.0f;
}

Animator::Playhead Animator::Enter(int state, float normalizedTime) const {
  Playhead p;
  p.state = state;
  float length = bound_->states[state].clip->length;
  p.time = normalizedTime > 0.0f ? static_cast<double>(normalizedTime) * length : 0.0;
  p.prev = p.time;
  // The entering update shows the start pose, so Step spends it clearing this flag instead of
  // advancing.
  p.hold = true;
  p.includeStart = true;
  return p;
}

void Animator::Step(Playhead& p, double dt) const {
  if (p.hold) {
    p.hold = false;
    return;
  }
  p.prev = p.time;
  // Speed scales clip time only: dt 0.1 at speed 2 adds 0.2 s here, while the fade clock in
  // Advance adds 0.1.
  p.time += dt * bound_->states[p.state].speed;
}

double Animator::ClipTime(const Playhead& p) const {
  const AnimState& s = bound_->states[p.state];
  double length = s.clip->length;
  if (length <= 0.0) return 0.0;
  if (s.loop) return std::fmod(p.time, length);
  return std::min(p.time, length);
}

// Callers save epoch_ before running foreign code and pass it in afterwards; true means the
// playhead and references they hold may no longer apply.
bool Animator::Interrupted(uint32_t epoch) const { return epoch != epoch_ || !isActiveAndEnabled(); }

void Animator::Advance(float deltaTime) {
  EnsureBound();
  const AnimatorController* c = bound_.get();
  if (!c) return;
  uint32_t epoch = epoch_;
  if (pendingState_ >= 0) {
    int state = pendingState_;
    // Cleared first so that a Play from an event below stays pending for the next update.
    pendingState_ = -1;
    bool alreadyPlaying = state == cur_.state && !inTransition_ && pendingNormalized_ < 0.0f;
    if (!alreadyPlaying) {
      cur_ = Enter(state, pendingNormalized_);
      inTransition_ = false;
    }
  }
  Step(cur_, deltaTime);
  if (inTransition_) {
    Step(next_, deltaTime);
    blendTime_ += deltaTime;
  }
  // Events come before the transition test, so a parameter set by a receiver can start a
  // transition in this same update.
  if (!FireEvents(cur_) || Interrupted(epoch)) return;
  if (inTransition_) {
    if (!FireEvents(next_) || Interrupted(epoch)) return;
    // Transitions are not tested during a fade, so a new one can start no earlier than the update
    // after it ends. The incoming playhead keeps its time.
    if (blendTime_ >= blendDuration_) {
      cur_ = next_;
      inTransition_ = false;
    }
  } else if (const AnimTransition* t = ChooseTransition()) {
    if (!BeginTransition(*t) || Interrupted(epoch)) return;
  }
  ApplyPose();
}

// Events -------------------------------------------------------------------------------------

bool Animator::FireEvents(Playhead& p) {
  const AnimState& s = bound_->states[p.state];
  const AnimClip& clip = *s.clip;
  bool includeStart = p.includeStart;
  p.includeStart = false;
  if (clip.events.empty()) return true;
  uint32_t epoch = epoch_;
  double length = clip.length;
  double lo = p.prev, hi = p.time;
  // The window is open at lo and closed at hi, so an event on the border of two steps fires once.
  // Just after entry lo equals hi, and includeStart admits events exactly there.
  auto due = [&](double t) { return (includeStart ? t >= lo : t > lo) && t <= hi; };
  if (!s.loop || length <= 0.0) {
    lo = std::min(lo, length);
    hi = std::min(hi, length);
    if (!includeStart && lo >= hi) return true;
    for (size_t i = 0; i < clip.events.size(); ++i) {
      if (!due(clip.events[i].time)) continue;
      if (!CallEvent(s, static_cast<int>(i), clip.events[i]) || epoch != epoch_) return false;
    }
    return true;
  }
  // A looping clip fires each event once for every loop that passed over its time, but a step
  // that passed over more loops than kMaxLoopsPerStep fires only its last ones.
  double first = std::floor(lo / length);
  double last = std::floor(hi / length);
  if (last - first > kMaxLoopsPerStep) first = last - kMaxLoopsPerStep;
  int loops = static_cast<int>(last - first);
  // A step from 1.9 s to 2.1 s in a 2 s loop visits passes 0 and 1: an event at 1.95 s fires from
  // pass 0, and one at 0 s fires from pass 1, as 2.0.
  for (int n = 0; n <= loops; ++n) {
    double k = first + n;
    for (size_t i = 0; i < clip.events.size(); ++i) {
      if (!due(k * length + clip.events[i].time)) continue;
      if (!CallEvent(s, static_cast<int>(i), clip.events[i]) || epoch != epoch_) return false;
    }
  }
  return true;
}

bool Animator::CallEvent(const AnimState& state, int eventIndex, const AnimEvent& e) {
  uint32_t epoch = epoch_;
  SceneObject* object = gameObject();
  bool received = false;
  bool misfit = false;
  // Index loop: a receiver may add components while we walk the list.
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* target = object->components()[i];
    const Method* m = Methods::Find(target->GetType(), e.operation);
    if (!m) continue;
    if (!ArgumentFits(m->arg, e.argument)) {
      misfit = true;
      continue;
    }
    received = true;
    Methods::Call(*target, *m, e.argument);
    // state and e belong to the bound controller, so they must not be read after a receiver has
    // caused a rebind.
    if (Interrupted(epoch)) return false;
  }
  if (!received) {
    uint8_t& warned = eventWarned_[static_cast<size_t>(state.firstEvent + eventIndex)];
    if (!warned) {
      warned = 1;
      if (misfit)
        Log("Animator on {}: event {}({}) of state {}: its receivers take another kind of argument", name(),
            e.operation, DescribeArg(e.argument), state.name);
      else
        Log("Animator on {}: event {} of state {} at {} s has no receiver on {}", name(), e.operation,
            state.name, e.time, name());
    }
  }
  return true;
}

// Transitions --------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimTransition& t) const {
  // An empty list holds. Triggers are only read here and cleared in BeginTransition, so one stays
  // set while its transition waits for the exit time.
  for (const AnimCondition& cond : t.conditions) {
    float v = values_[cond.parameter];
    bool holds = false;
    switch (cond.mode) {
      case AnimConditionMode::IsTrue:
      case AnimConditionMode::IsSet: holds = v != 0.0f; break;
      case AnimConditionMode::IsFalse: holds = v == 0.0f; break;
      case AnimConditionMode::Greater: holds = v > cond.threshold; break;
      case AnimConditionMode::Less: holds = v < cond.threshold; break;
      case AnimConditionMode::Equals: holds = v == cond.threshold; break;
      case AnimConditionMode::NotEquals: holds = v != cond.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimTransition& t) const {
  if (!t.hasExitTime) return true;
  const AnimState& s = bound_->states[cur_.state];
  double length = s.clip->length;
  if (length <= 0.0) return true;
  double now = cur_.time / length;
  if (!s.loop) return now >= t.exitTime;
  // In a loop the exit point comes round once per pass: it counts in the update that passes it.
  double before = cur_.prev / length;
  // Finds the first exit point after before. With exitTime 0.75, going from 1.6 to 1.8 passes
  // gives k = floor(0.85) + 1 = 1 and point 1.75, which is passed now; going from 1.8 to 1.9 gives
  // 2.75, which is not.
  double k = before < t.exitTime ? 0.0 : std::floor(before - t.exitTime) + 1.0;
  double point = t.exitTime + k;
  return point > before && point <= now;
}

const AnimTransition* Animator::ChooseTransition() const {
  const AnimatorController* c = bound_.get();
  // Any-state transitions outrank the state's own, and within each list the first that holds wins.
  for (int index : c->anyStateTransitions) {
    const AnimTransition& t = c->transitions[index];
    if (t.to == cur_.state) continue;  // would restart the state every update
    if (ConditionsHold(t) && ExitTimeReached(t)) return &t;
  }
  for (int index : c->stateTransitions[cur_.state]) {
    const AnimTransition& t = c->transitions[index];
    if (ConditionsHold(t) && ExitTimeReached(t)) return &t;
  }
  return nullptr;
}

bool Animator::BeginTransition(const AnimTransition& t) {
  // Triggers are used up before events fire, so one that a receiver sets again survives for a
  // later transition.
  for (const AnimCondition& cond : t.conditions)
    if (cond.mode == AnimConditionMode::IsSet) values_[cond.parameter] = 0.0f;
  Playhead p = Enter(t.to, 0.0f);
  // This update's Step has already run, so the new state must advance from the next update on.
  p.hold = false;
  if (t.duration <= 0.0f) {
    cur_ = p;
    return FireEvents(cur_);
  }
  // Taken before the new state writes anything, so slots the outgoing state does not drive fade
  // from what the object shows now.
  for (size_t i = 0; i < slotStart_.size(); ++i) slotStart_[i] = ReadSlot(static_cast<int>(i));
  next_ = p;
  inTransition_ = true;
  blendTime_ = 0.0;
  blendDuration_ = t.duration;
  return FireEvents(next_);
}

// Pose ---------------------------------------------------------------------------------------

Vec4 Animator::ReadSlot(int slot) const {
  const AnimSlot& s = bound_->slots[slot];
  const SlotTarget& target = targets_[slot];
  Transform* t = target.transform.Get();
  if (!t) return Vec4(0.0f);
  switch (s.property) {
    case AnimTrackProperty::Position: return Vec4(t->localPosition(), 0.0f);
    case AnimTrackProperty::Rotation: return FromQuat(t->localRotation());
    case AnimTrackProperty::Scale: return Vec4(t->localScale(), 0.0f);
    case AnimTrackProperty::Active: return Vec4(t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
    case AnimTrackProperty::Color: {
      Component* c = target.component.Get();
      if (!c) return Vec4(0.0f);
      Color col = s.color->get(*c);
      return Vec4(col.r, col.g, col.b, col.a);
    }
  }
  return Vec4(0.0f);
}

bool Animator::WriteSlot(int slot, const Vec4& v) {
  const AnimSlot& s = bound_->slots[slot];
  SlotTarget& target = targets_[slot];
  Transform* t = target.transform.Get();
  if (!t) return true;
  switch (s.property) {
    case AnimTrackProperty::Position:
      if (t->localPosition() != Vec3(v)) t->SetLocalPosition(Vec3(v));
      break;
    case AnimTrackProperty::Rotation: {
      Quat q = ToQuat(v);
      if (t->localRotation() != q) t->SetLocalRotation(q);
      break;
    }
    case AnimTrackProperty::Scale:
      if (t->localScale() != Vec3(v)) t->SetLocalScale(Vec3(v));
      break;
    case AnimTrackProperty::Active: {
      uint32_t epoch = epoch_;
      // With a linear track, a fade from 0 to 1 reaches 0.5 halfway, which is where the object
      // appears.
      t->gameObject()->SetActive(v.x >= 0.5f);
      // Hiding our own object (or a parent's hook) may have reset us.
      if (epoch != epoch_) return false;
      break;
    }
    case AnimTrackProperty::Color:
      if (Component* c = target.component.Get()) s.color->set(*c, Color(v.x, v.y, v.z, v.w));
      break;
  }
  return true;
}

bool Animator::ApplyPose() {
  const AnimatorController* c = bound_.get();
  if (c->slots.empty()) return true;
  ++stamp_;
  auto sample = [&](const Playhead& p, size_t track) {
    const AnimState& s = c->states[p.state];
    const AnimTrack& tr = s.clip->tracks[track];
    Vec4 v = tr.Sample(static_cast<float>(ClipTime(p)));
    // Angles are interpolated per axis within a track, then turned into a quaternion so that
    // states blend by slerp.
    return tr.property == AnimTrackProperty::Rotation ? FromQuat(EulerToQuat(Vec3(v))) : v;
  };
  const AnimState& from = c->states[cur_.state];
  for (size_t i = 0; i < from.trackSlots.size(); ++i) {
    int slot = from.trackSlots[i];
    slotValue_[slot] = sample(cur_, i);
    slotStamp_[slot] = stamp_;
  }
  if (inTransition_) {
    const AnimState& to = c->states[next_.state];
    // 0.1 s into a 0.4 s fade gives 0.25, so a value going from 0 to 10 stands at 2.5.
    float w = blendDuration_ > 0.0 ? static_cast<float>(std::min(1.0, blendTime_ / blendDuration_)) : 1.0f;
    for (size_t i = 0; i < to.trackSlots.size(); ++i) {
      int slot = to.trackSlots[i];
      // A matching stamp means the outgoing state sampled this slot in this pass; otherwise the
      // value captured when the fade began is used.
      Vec4 a = slotStamp_[slot] == stamp_ ? slotValue_[slot] : slotStart_[slot];
      Vec4 b = sample(next_, i);
      const AnimTrack& tr = to.clip->tracks[i];
      if (tr.interpolation == AnimInterpolation::Stepped) slotValue_[slot] = w < 0.5f ? a : b;
      else if (tr.property == AnimTrackProperty::Rotation)
        slotValue_[slot] = FromQuat(glm::slerp(ToQuat(a), ToQuat(b), w));
      else slotValue_[slot] = a + (b - a) * w;
      slotStamp_[slot] = stamp_;
    }
  }
  // Writing waits until the values are computed, because SetActive can run code that resets the
  // animator; after that the remaining values belong to a stale pose.
  for (size_t slot = 0; slot < c->slots.size(); ++slot)
    if (slotStamp_[slot] == stamp_ && !WriteSlot(static_cast<int>(slot), slotValue_[slot])) return false;
  return true;
}

}  // namespace dw
