#pragma once
// Ref<T>: a weak reference to a scene object, transform or component. It reads null as soon as
// the target is destroyed (at the end of the frame of the Destroy), and never dangles.

#include <cstddef>
#include <type_traits>

#include "platform/core/object.h"

namespace dw {

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null when it is unset or destroyed.
  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }

  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }
  /// Rebinds to an identity (used when templates are copied).
  void SetId(ObjectId id) { id_ = id; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  ObjectId id_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace dw
