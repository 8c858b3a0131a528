#pragma once
// The method registry: operations that data may call (button clicks, animation events, invoke,
// scenario scripts), registered with their component type under their exact names. An operation
// takes no argument or one bool, int, float or string.
//
//   dw::Methods::Add<Door>("Open", &Door::Open);
//   dw::Methods::Add<Door>("SetSpeed", &Door::SetSpeed);   // void SetSpeed(float)

#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/core/component.h"

namespace dw {

class SceneObject;

/// The argument of a call from data: none, bool, int, float or string.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

/// Text form of an argument for log lines ("", "true", "3", "0.5", "\"text\"").
std::string DescribeArg(const MethodArg& arg);

struct Method {
  std::string name;
  ArgKind arg = ArgKind::None;
  void (*call)(Component&, const MethodArg&, const void* fn) = nullptr;
  alignas(void*) unsigned char fn[sizeof(void(Component::*)())] = {};
};

class Methods {
 public:
  template <class T>
  static void Add(std::string_view name, void (T::*fn)());
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(bool));
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(int));
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(float));
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(std::string));
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(const std::string&));
  template <class T>
  static void Add(std::string_view name, void (T::*fn)(std::string_view));

  /// The operation `name` of `type` or of its nearest base that registers it; null if none.
  static const Method* Find(const TypeInfo& type, std::string_view name);
  /// Calls `method` on `target`, converting the argument (int <-> float, none -> the
  /// parameter's zero value). A bool or string given for a number, or the reverse, is refused
  /// with a log line; returns whether the call happened.
  static bool Call(Component& target, const Method& method, const MethodArg& arg);
  /// Finds and calls `name` on `target`; a missing operation writes one log line.
  static bool Call(Component& target, std::string_view name, const MethodArg& arg = {});

 private:
  static void AddMethod(const TypeInfo& type, Method m);
  template <class T, class Arg>
  static void AddTyped(std::string_view name, void (T::*fn)(Arg), ArgKind kind);
};

/// A call named in data: target object, component type, operation and argument.
struct Binding {
  Ref<SceneObject> target;
  std::string component;
  std::string operation;
  MethodArg argument;

  /// Calls the operation on the first component of the target that is (or derives from) the
  /// named type. A missing target, component or operation writes one log line and does nothing.
  bool Invoke() const;

  /// Copies of templates rebind the target through this; the scene loader reads bindings whole.
  template <class V>
  void Fields(V& v) {
    v("target", target);
  }
};

template <class T, class Arg>
void Methods::AddTyped(std::string_view name, void (T::*fn)(Arg), ArgKind kind) {
  Method m;
  m.name = std::string(name);
  m.arg = kind;
  using Fn = void (T::*)(Arg);
  static_assert(sizeof(Fn) <= sizeof(m.fn));
  new (m.fn) Fn(fn);
  m.call = [](Component& c, const MethodArg& a, const void* raw) {
    Fn f = *static_cast<const Fn*>(raw);
    using Plain = std::remove_cvref_t<Arg>;
    using Held = std::conditional_t<std::is_same_v<Plain, std::string_view>, std::string, Plain>;
    // The operation gets a copy of its own: it may change the binding the argument lives in.
    Held value = std::get<Held>(a);
    if constexpr (std::is_same_v<Plain, std::string_view>) (static_cast<T&>(c).*f)(std::string_view(value));
    else (static_cast<T&>(c).*f)(std::move(value));
  };
  AddMethod(T::StaticType(), std::move(m));
}

template <class T>
void Methods::Add(std::string_view name, void (T::*fn)()) {
  Method m;
  m.name = std::string(name);
  m.arg = ArgKind::None;
  using Fn = void (T::*)();
  new (m.fn) Fn(fn);
  m.call = [](Component& c, const MethodArg&, const void* raw) {
    Fn f = *static_cast<const Fn*>(raw);
    (static_cast<T&>(c).*f)();
  };
  AddMethod(T::StaticType(), std::move(m));
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(bool)) {
  AddTyped(name, fn, ArgKind::Bool);
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(int)) {
  AddTyped(name, fn, ArgKind::Int);
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(float)) {
  AddTyped(name, fn, ArgKind::Float);
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(std::string)) {
  AddTyped(name, fn, ArgKind::String);
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(const std::string&)) {
  AddTyped(name, fn, ArgKind::String);
}
template <class T>
void Methods::Add(std::string_view name, void (T::*fn)(std::string_view)) {
  AddTyped(name, fn, ArgKind::String);
}

}  // namespace dw
