/*
 * Turns operation names and loosely typed arguments from data into calls on components.
 * Registration stores a type-erased member pointer under the component's type; a call looks the
 * name up along the base chain, fits the argument to the parameter's kind and runs the stored
 * thunk. Binding::Invoke comes before that, going from a target reference to a matching component.
 * A failure on the way writes a log line and returns false.
 */
#include "platform/core/method_registry.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace dw {

std::string DescribeArg(const MethodArg& arg) {
  // Cases are positions in the MethodArg variant, with 0 for none. Reordering its alternatives
  // would break this switch and the index tests in Call.
  switch (arg.index()) {
    case 1: return std::get<bool>(arg) ? "true" : "false";
    case 2: return fmt::format("{}", std::get<int>(arg));
    case 3: return fmt::format("{}", std::get<float>(arg));
    case 4: return fmt::format("\"{}\"", std::get<std::string>(arg));
    default: return "";
  }
}

void Methods::AddMethod(const TypeInfo& type, Method m) {
  for (auto& existing : type.methods) {
    // A repeated name on the same type overwrites the entry in place, so a pointer Find gave out
    // earlier stays valid and sees the new definition.
    if (existing->name == m.name) {
      *existing = std::move(m);
      return;
    }
  }
  type.methods.push_back(std::make_shared<Method>(std::move(m)));
}

const Method* Methods::Find(const TypeInfo& type, std::string_view name) {
  // Walking from the derived type to its bases lets a derived registration hide a base one of the
  // same name.
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& m : t->methods)
      if (m->name == name) return m.get();
  return nullptr;
}

bool Methods::Call(Component& target, const Method& method, const MethodArg& arg) {
  // An argument of the operation's own kind goes as it is; only a conversion makes a new one.
  MethodArg converted;
  // The thunk reads the variant with std::get, so each accepted branch must leave pass on the
  // alternative that matches method.arg.
  const MethodArg* pass = &converted;
  auto refuse = [&] {
    Log("{}.{}: argument {} does not fit the operation", target.GetType().name, method.name,
        DescribeArg(arg));
    return false;
  };
  switch (method.arg) {
    case ArgKind::None: break;
    case ArgKind::Bool:
      if (arg.index() == 0) converted = false;
      else if (arg.index() == 1) pass = &arg;
      else return refuse();
      break;
    // A float loses its fraction here: 2.9 becomes 2 and -2.9 becomes -2.
    case ArgKind::Int:
      if (arg.index() == 0) converted = 0;
      else if (arg.index() == 2) pass = &arg;
      else if (arg.index() == 3) converted = static_cast<int>(std::get<float>(arg));
      else return refuse();
      break;
    case ArgKind::Float:
      if (arg.index() == 0) converted = 0.0f;
      else if (arg.index() == 3) pass = &arg;
      else if (arg.index() == 2) converted = static_cast<float>(std::get<int>(arg));
      else return refuse();
      break;
    case ArgKind::String:
      if (arg.index() == 0) converted = std::string();
      else if (arg.index() == 4) pass = &arg;
      else return refuse();
      break;
  }
  method.call(target, *pass, method.fn);
  return true;
}

bool Methods::Call(Component& target, std::string_view name, const MethodArg& arg) {
  const Method* m = Find(target.GetType(), name);
  if (!m) {
    Log("{} on {} has no operation {}", target.GetType().name, target.name(), name);
    return false;
  }
  return Call(target, *m, arg);
}

bool Binding::Invoke() const {
  SceneObject* o = target.Get();
  if (!o) {
    Log("binding {}.{}: the target object is missing", component, operation);
    return false;
  }
  for (Component* c : o->components()) {
    for (const TypeInfo* t = &c->GetType(); t; t = t->base) {
      // Only the first matching component is tried. Returning at once also means the list is not
      // walked further after an operation that may have changed it.
      if (t->name == component) return Methods::Call(*c, operation, argument);
    }
  }
  Log("binding {}.{}: {} has no {} component", component, operation, o->name(), component);
  return false;
}

}  // namespace dw
