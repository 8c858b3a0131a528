#pragma once
// Ref<T>: a weak reference to a scene object, transform or component. It reads null as soon as
// the target is destroyed (at the end of the frame of the Destroy), and never dangles. Going
// through an empty Ref with -> or * is a bug: it fails an assertion that names the type
// ("Ref<ManagerAds> is empty: it is unset"); Get() and the bool test are the way to ask.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/assert.h"
#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace dw {

namespace detail {
/// The assertion message of an empty Ref<`typeName`>; `wasSet` tells a destroyed target from
/// a Ref that was never set (or was reset).
std::string EmptyRefMessage(std::string_view typeName, bool wasSet);
/// The readable name of a C++ type ("dw::SceneObject").
std::string DemangledName(const std::type_info& type);

/// The name a Ref<T> reports: the registered component name when T has one.
template <class T>
std::string RefTypeName() {
  if constexpr (requires { T::StaticType().name; }) return T::StaticType().name;
  else return DemangledName(typeid(T));
}
}  // namespace detail

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null when it is unset or destroyed.
  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  /// The target; asserts (naming T) when it is unset or destroyed.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }

  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }
  /// Rebinds to an identity (used when templates are copied).
  void SetId(ObjectId id) { id_ = id; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* Checked() const {
    T* target = Get();
    // DW_ASSERT takes a fixed message; this one names the type, so it goes to the same handler.
    if (!target) [[unlikely]]
      detail::AssertFailed("target != nullptr", __FILE__, __LINE__,
                           detail::EmptyRefMessage(detail::RefTypeName<T>(), id_.valid()));
    return target;
  }

  ObjectId id_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace dw
