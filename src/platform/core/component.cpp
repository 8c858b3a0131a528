/*
 * Forwards a component's requests for enabling, routines and invokes to the engine of its object.
 * Those requests first check that there is an object with an engine, and otherwise leave the
 * engine alone. The name, tag and transform shortcuts make no such check, so they need an attached
 * component.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace dw {

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    return t;
  }();
  return info;
}

Component::~Component() = default;

Transform* Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  // The engine also runs OnEnable or OnDisable and updates the frame lists; with no engine the
  // flag alone changes.
  if (object_ && object_->engine()) object_->engine()->SetComponentEnabled(this, enabled);
  else enabled_ = enabled;
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

Routine Component::StartRoutine(Routine routine) {
  if (!object_ || !object_->engine() || !object_->activeInHierarchy()) {
    Log("StartRoutine: {} is inactive; the routine does not start", object_ ? object_->name() : "?");
    // The caller gets the routine back unstarted and can pass it in again once the object is
    // active.
    return routine;
  }
  object_->engine()->routines().Start(this, routine);
  return routine;
}

void Component::StopRoutine(const Routine& routine) {
  if (object_ && object_->engine()) object_->engine()->routines().Stop(routine);
}

void Component::StopAllRoutines() {
  if (object_ && object_->engine()) object_->engine()->routines().StopAll(this);
}

void Component::Invoke(std::string_view name, float delay) {
  if (object_ && object_->engine()) object_->engine()->AddInvoke(this, name, delay, 0.0f, false);
}

void Component::InvokeRepeating(std::string_view name, float delay, float period) {
  if (object_ && object_->engine()) object_->engine()->AddInvoke(this, name, delay, period, true);
}

void Component::CancelInvoke() {
  if (object_ && object_->engine()) object_->engine()->CancelInvokes(this);
}

void Component::CancelInvoke(std::string_view name) {
  // An empty name cancels nothing; cancelling everything takes the overload without a name.
  if (object_ && object_->engine() && !name.empty()) object_->engine()->CancelInvokes(this, name);
}

bool Component::IsInvoking(std::string_view name) const {
  return object_ && object_->engine() && object_->engine()->IsInvoking(this, name);
}

}  // namespace dw
