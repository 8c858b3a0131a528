#pragma once
// RefRemap: when a tree of objects is copied, Ref fields that point into the original tree are
// rebound to the matching copies; Refs to anything outside the tree stay as they were.
// Fields are found through the type's one field declaration:
//   template <class V> void Fields(V& v) { v("speed", speed); v("target", target); }

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/ref.h"

namespace dw {

class RefRemap {
 public:
  /// Records that `from` was copied as `to` (each original once).
  void Add(ObjectId from, ObjectId to) {
    pairs_.push_back({from, to});
    sorted_ = false;
  }
  /// Orders the pairs for quick lookup once every copy is recorded (Map is right either way).
  void Seal() {
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.from.Packed() < b.from.Packed(); });
    sorted_ = true;
  }
  /// The copy of `id`, or `id` itself when it lies outside the copied tree.
  ObjectId Map(ObjectId id) const {
    if (sorted_) {
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), id.Packed(),
                                 [](const Pair& p, uint64_t key) { return p.from.Packed() < key; });
      return it != pairs_.end() && it->from == id ? it->to : id;
    }
    for (const Pair& p : pairs_)
      if (p.from == id) return p.to;
    return id;
  }
  size_t size() const { return pairs_.size(); }
  /// Forgets every pair; the storage stays for the next copy.
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }

 private:
  struct Pair {
    ObjectId from, to;
  };
  std::vector<Pair> pairs_;
  bool sorted_ = true;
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
