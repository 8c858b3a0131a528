/*
 * Gives each object an identity that can still be checked after the object is gone. Construction
 * takes a slot in one process-wide table, and destruction clears the slot and raises its
 * generation, so an old id no longer matches when Resolve compares them.
 */
#include "platform/core/object.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace dw {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id never resolves
  std::vector<uint32_t> free;
  int live = 0;
};
SlotTable& Table() {
  static SlotTable t;
  return t;
}

ObjectId Allocate(Object* o) {
  SlotTable& t = Table();
  uint32_t index;
  // The most recently freed slot is reused first. If slot 5 was freed at generation 1, its next
  // object gets {5, 2}, and the old {5, 1} resolves to null.
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // Room for every slot on the free list, so that ending an object never allocates.
    t.free.reserve(t.slots.capacity());
  }
  t.slots[index].object = o;
  ++t.live;
  return {index, t.slots[index].generation};
}
}  // namespace

Object::Object() : id_(Allocate(this)) {}
Object::Object(const Object&) : id_(Allocate(this)) {}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  // Generation 0 means an unset id, so the counter wraps from 4294967295 to 1.
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(id_.index);
  --t.live;
}

Object* Object::Resolve(ObjectId id) {
  if (!id.valid()) return nullptr;
  const SlotTable& t = Table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

int Object::LiveCount() { return Table().live; }

namespace detail {

std::string EmptyRefMessage(std::string_view typeName, bool wasSet) {
  return fmt::format("Ref<{}> is empty: {}", typeName, wasSet ? "its target was destroyed" : "it is unset");
}

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a buffer from malloc, hence std::free as the deleter. If it fails, the
  // raw type name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace detail

}  // namespace dw
