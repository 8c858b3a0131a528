#pragma once
// RefRemap: when a tree of objects is copied, Ref fields that point into the original tree are
// rebound to the matching copies; Refs to anything outside the tree stay as they were.
// Fields are found through the type's one field declaration:
//   template <class V> void Fields(V& v) { v("speed", speed); v("target", target); }

#include <array>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"

namespace dw {

class RefRemap {
 public:
  void Add(ObjectId from, ObjectId to) { map_[from] = to; }
  /// The copy of `id`, or `id` itself when it lies outside the copied tree.
  ObjectId Map(ObjectId id) const {
    auto it = map_.find(id);
    return it == map_.end() ? id : it->second;
  }
  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<ObjectId, ObjectId> map_;
};

template <class T, class V>
concept HasFields = requires(T& t, V& v) {
  t.Fields(v);
};

namespace detail {
struct RefRemapVisitor {
  const RefRemap& remap;
  template <class F, class... Extra>
  void operator()(const char*, F& field, Extra&&...) {
    Visit(field);
  }
  template <class F>
  void Visit(F& field) {
    if constexpr (IsRef<F>::value) {
      field.SetId(remap.Map(field.id()));
    } else if constexpr (requires {
                           typename F::value_type;
                           field.begin();
                           field.end();
                         } &&
                         !std::is_same_v<F, std::string>) {
      for (auto& item : field) Visit(item);
    } else if constexpr (HasFields<F, RefRemapVisitor>) {
      field.Fields(*this);
    }
  }
};
}  // namespace detail

/// Rebinds every Ref reachable through `value`'s declared fields (arrays and records included).
template <class T>
void RemapFieldRefs(T& value, const RefRemap& remap) {
  if constexpr (HasFields<T, detail::RefRemapVisitor>) {
    detail::RefRemapVisitor v{remap};
    value.Fields(v);
  }
}

}  // namespace dw
