#pragma once
// Component: a behaviour or piece of data attached to a scene object. The engine calls its
// hooks in the frame order of the engine loop; see engine.h.

#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace dw {

class SceneObject;
class Transform;
class Engine;
class RefRemap;
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  /// The object this component is attached to (never null for a live component).
  SceneObject* gameObject() const { return object_; }
  Transform* transform() const;
  /// Shortcuts to the object's name and tag.
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  /// The behaviour flag: a disabled component gets no per-frame hooks; its routines go on.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, called by the engine (see the frame order in engine.h).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contact hooks, called by physics after each step (also on disabled components).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionStay(Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collision& /*collision*/) {}
  // Application hooks.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Pointer hooks, called by the UI event system.
  virtual void OnPointerDown(PointerEventData& /*event*/) {}
  virtual void OnPointerUp(PointerEventData& /*event*/) {}
  virtual void OnPointerClick(PointerEventData& /*event*/) {}
  virtual void OnPointerDrag(PointerEventData& /*event*/) {}

  /// Starts `routine` owned by this component and runs it up to its first wait. A stored
  /// routine that was stopped carries on at once after the wait where it stopped. On an
  /// inactive object nothing starts and one log line says so. Returns the routine.
  Routine StartRoutine(Routine routine);
  /// Ends `routine` (it may be started again later if kept in a field).
  void StopRoutine(const Routine& routine);
  /// Ends every routine this component owns.
  void StopAllRoutines();

  /// Calls the registered operation `name` of this component after `delay` seconds of game time.
  void Invoke(std::string_view name, float delay);
  /// Calls it after `delay`, then every `period` seconds of game time.
  void InvokeRepeating(std::string_view name, float delay, float period);
  /// Cancels every pending invoke of this component, or only those of `name`.
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  /// Copies this component (fields, enabled flag; no runtime state). Null when not copyable.
  Component* Clone() const { return CloneRaw(); }
  /// Rebinds Ref fields that point into a copied tree.
  void RemapRefs(const RefRemap& remap) { RemapRefsRaw(remap); }

  bool wasAwakened() const { return awake_; }
  bool hasStarted() const { return started_; }

 protected:
  /// Copies the enabled flag only: the copy is a new component with no runtime state.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

  virtual Component* CloneRaw() const { return nullptr; }
  virtual void RemapRefsRaw(const RefRemap&) {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Template;

  SceneObject* object_ = nullptr;
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool onEnableRan_ = false;  // OnEnable ran and OnDisable has not yet
  bool pendingStart_ = false;
  bool destroyQueued_ = false;
  int listIndex_[3] = {-1, -1, -1};  // position in the update, fixed-update, late-update lists
};

}  // namespace dw

#include "platform/core/ref_remap.h"

namespace dw {
namespace detail {
template <class T>
Component* CloneComponent(const T& source) {
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
    return new T(source);
  } else {
    return nullptr;
  }
}
template <class T>
Component* CreateComponent() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    return new T();
  } else {
    return nullptr;
  }
}
}  // namespace detail

template <class T, class Base>
TypeInfo TypeInfo::Make(const char* typeName, uint32_t hooks) {
  static_assert(std::is_base_of_v<Base, T>);
  TypeInfo t;
  t.name = typeName;
  t.base = &Base::StaticType();
  t.hooks = hooks;
  t.create = &detail::CreateComponent<T>;
  return t;
}

}  // namespace dw

/// Declares a component type: its name (as scene files write it), its base, copying and the
/// remapping of its Ref fields. Put it first in the class body:
///   class Door : public dw::Component { DW_COMPONENT(Door, dw::Component) ... };
#define DW_COMPONENT(Type, Base)                                                                           \
 public:                                                                                                   \
  static const ::dw::TypeInfo& StaticType() {                                                              \
    /* `&Type::Hook` names Component::Hook, with its type, unless a class overrides it. */                 \
    using DwC = void (::dw::Component::*)();                                                               \
    using DwP = void (::dw::Component::*)(::dw::PointerEventData&);                                        \
    static const ::dw::TypeInfo info = ::dw::TypeInfo::Make<Type, Base>(                                   \
        #Type, (std::is_same_v<decltype(&Type::Start), DwC> ? 0u : ::dw::kHookStart) |                     \
                   (std::is_same_v<decltype(&Type::Update), DwC> ? 0u : ::dw::kHookUpdate) |               \
                   (std::is_same_v<decltype(&Type::FixedUpdate), DwC> ? 0u : ::dw::kHookFixedUpdate) |     \
                   (std::is_same_v<decltype(&Type::LateUpdate), DwC> ? 0u : ::dw::kHookLateUpdate) |       \
                   (std::is_same_v<decltype(&Type::OnPointerDown), DwP> ? 0u : ::dw::kHookPointerDown) |   \
                   (std::is_same_v<decltype(&Type::OnPointerUp), DwP> ? 0u : ::dw::kHookPointerUp) |       \
                   (std::is_same_v<decltype(&Type::OnPointerClick), DwP> ? 0u : ::dw::kHookPointerClick) | \
                   (std::is_same_v<decltype(&Type::OnPointerDrag), DwP> ? 0u : ::dw::kHookPointerDrag));   \
    return info;                                                                                           \
  }                                                                                                        \
  const ::dw::TypeInfo& GetType() const override { return StaticType(); }                                  \
                                                                                                           \
 protected:                                                                                                \
  ::dw::Component* CloneRaw() const override { return ::dw::detail::CloneComponent<Type>(*this); }         \
  void RemapRefsRaw(const ::dw::RefRemap& remap) override { ::dw::RemapFieldRefs(*this, remap); }          \
                                                                                                           \
 public:
