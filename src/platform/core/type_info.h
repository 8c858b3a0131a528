#pragma once
// Runtime type information for components: name, base type, which per-frame hooks the type
// overrides (only those components join a hook's list), a factory, and registered operations.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace dw {

class Component;
struct Method;

/// Hooks the engine keeps lists for; a type joins a list only when it overrides the hook.
enum HookBits : uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
  // Pointer hooks: the UI event system hands an event to the nearest object that handles it.
  kHookPointerDown = 1u << 4,
  kHookPointerUp = 1u << 5,
  kHookPointerClick = 1u << 6,
  kHookPointerDrag = 1u << 7,
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  uint32_t hooks = 0;
  /// Creates a default-constructed component of this type; null for abstract types.
  Component* (*create)() = nullptr;
  /// Operations registered for this type (not its bases); see MethodRegistry.
  mutable std::vector<std::shared_ptr<Method>> methods;

  /// True when this type is `other` or derives from it.
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }

  template <class T, class Base>
  static TypeInfo Make(const char* typeName, uint32_t hooks);
};

}  // namespace dw
