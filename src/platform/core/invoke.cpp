/*
 * Holds delayed calls in one list, each a method looked up by name plus the target's id, and runs
 * the due ones once per frame. Cancelling only marks an entry. RunInvokes erases marked entries
 * after its loop, so indexes stay valid while called methods add or cancel invokes.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"

namespace dw {
namespace {
// A due time this close to the game time counts as reached (frame times add up with rounding).
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Engine::AddInvoke(Component* target, std::string_view name, float delay, float period, bool repeating) {
  const Method* m = Methods::Find(target->GetType(), name);
  if (!m) {
    Log("Invoke: {} has no operation {}", target->GetType().name, name);
    return;
  }
  if (repeating && period <= 0.0f) {
    Log("InvokeRepeating: {}.{} needs a period above 0; it runs once", target->GetType().name, name);
    repeating = false;
  }
  invokes_.push_back(
      {target->id(), m, Time::time + std::max(0.0f, delay), period, Time::frameCount, repeating, false});
}

void Engine::CancelInvokes(const Component* target, std::string_view name) {
  for (InvokeEntry& e : invokes_) {
    if (e.target == target->id() && (name.empty() || e.method->name == name)) {
      e.cancelled = true;
      invokesDirty_ = true;
    }
  }
}

bool Engine::IsInvoking(const Component* target, std::string_view name) const {
  for (const InvokeEntry& e : invokes_)
    if (!e.cancelled && e.target == target->id() && (name.empty() || e.method->name == name)) return true;
  return false;
}

void Engine::RunInvokes() {
  if (Time::timeScale > 0.0f) {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
      // A copy, since the called method may add an invoke and reallocate the vector.
      InvokeEntry e = invokes_[i];
      if (e.cancelled || Time::frameCount <= e.beginFrame || Time::time + kTimeSlack < e.due) continue;
      auto* c = static_cast<Component*>(Object::Resolve(e.target));
      if (!c) {
        invokes_[i].cancelled = invokesDirty_ = true;
        continue;
      }
      if (e.repeating) {
        // Counting from the old due time avoids drift: due 1.0 with period 0.5, run at 1.1, is
        // next due at 1.5.
        invokes_[i].due = e.due + e.period;
      } else {
        // Marked before the call, so IsInvoking no longer counts this entry while its method runs.
        invokes_[i].cancelled = invokesDirty_ = true;
      }
      Methods::Call(*c, *e.method, {});
    }
  }
  if (invokesDirty_) {
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
        invokes_.end());
    invokesDirty_ = false;
  }
}

}  // namespace dw
