#pragma once
// Object: the base of scene objects and components. Every object owns a slot in one process-wide
// table; a Ref keeps (slot, generation) and reads null once the object is gone.

#include <cstdint>
#include <functional>

namespace dw {

/// Identity of a live object: slot index and generation (generation 0 means "none").
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool valid() const { return generation != 0; }
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  uint64_t Packed() const { return (uint64_t{generation} << 32) | index; }
};

class Object {
 public:
  Object();
  /// A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId id() const { return id_; }
  /// The live object with this identity, or null when it has been destroyed.
  static Object* Resolve(ObjectId id);
  /// Number of live objects in the process (for leak checks in tests).
  static int LiveCount();

 private:
  ObjectId id_;
};

}  // namespace dw

template <>
struct std::hash<dw::ObjectId> {
  size_t operator()(const dw::ObjectId& id) const noexcept { return std::hash<uint64_t>{}(id.Packed()); }
};
