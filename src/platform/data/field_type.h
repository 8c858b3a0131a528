#pragma once
// Field reflection: a runtime description of every C++ type a component or record field may
// have, built from the type's one field declaration
//   template <class V> void Fields(V& v) { v("speed", speed); v("target", target); }
// The scene loader, the dump and `set` in scenario scripts read and write fields through it.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/method_registry.h"
#include "platform/core/ref_remap.h"
#include "platform/core/template.h"
#include "platform/data/asset_field.h"
#include "platform/math/math.h"

namespace dw {

class SceneObject;

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Rotation,
  Color,
  Array,
  Record,
  Ref,
  TemplateLink,
  Asset,
  Binding
};

struct FieldType;

/// Receives each field of an object, in declaration order.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, const FieldType& type, void* value) = 0;
};

/// How to read and write one C++ field type without knowing it at compile time.
struct FieldType {
  FieldKind kind = FieldKind::Bool;
  /// The C++ type (enums and records are named through the type registry).
  const std::type_info* cppType = nullptr;
  /// Int and Enum: the range of the underlying integer, and access to it.
  int64_t minInt = 0;
  int64_t maxInt = 0;
  int64_t (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int64_t) = nullptr;
  /// Float: access as double.
  double (*getFloat)(const void*) = nullptr;
  void (*setFloat)(void*, double) = nullptr;
  /// Array: the element type and access to the std::vector.
  const FieldType* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  /// Record: visits the record's declared fields.
  void (*visit)(void*, FieldVisitor&) = nullptr;
  /// Ref: the target kind (object, or a component type; a Transform is a component) and the id.
  bool refToObject = false;
  const TypeInfo* (*refType)() = nullptr;
  ObjectId (*getId)(const void*) = nullptr;
  void (*setId)(void*, ObjectId) = nullptr;
  /// Asset: the asset kind for messages and the owning subsystem's name lookups.
  const char* assetKind = nullptr;
  bool (*fromName)(std::string_view, void*, std::string&) = nullptr;
  std::string (*toName)(const void*) = nullptr;
};

/// Name of a field type for messages: "int", "float", "Vec3", "MonsterType", "Ref<Door>".
std::string FieldTypeName(const FieldType& type);

template <class F>
const FieldType& FieldTypeOf();

namespace detail {

struct FieldAdapter {
  FieldVisitor& visitor;
  template <class F, class... Extra>
  void operator()(const char* name, F& field, Extra&&...) {
    visitor.Field(name, FieldTypeOf<std::remove_cv_t<F>>(), const_cast<std::remove_cv_t<F>*>(&field));
  }
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupportedField = false;

template <class F>
FieldType MakeFieldType() {
  FieldType t;
  t.cppType = &typeid(F);
  if constexpr (std::is_same_v<F, bool>) {
    t.kind = FieldKind::Bool;
  } else if constexpr (std::is_enum_v<F> || std::is_integral_v<F>) {
    using U = std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>, std::type_identity<F>>;
    using I = typename U::type;
    t.kind = std::is_enum_v<F> ? FieldKind::Enum : FieldKind::Int;
    t.minInt = static_cast<int64_t>(std::numeric_limits<I>::min());
    t.maxInt = static_cast<uint64_t>(std::numeric_limits<I>::max()) >
                       static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(std::numeric_limits<I>::max());
    t.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const F*>(p)); };
    t.setInt = [](void* p, int64_t v) { *static_cast<F*>(p) = static_cast<F>(static_cast<I>(v)); };
  } else if constexpr (std::is_floating_point_v<F>) {
    t.kind = FieldKind::Float;
    t.getFloat = [](const void* p) { return static_cast<double>(*static_cast<const F*>(p)); };
    t.setFloat = [](void* p, double v) { *static_cast<F*>(p) = static_cast<F>(v); };
  } else if constexpr (std::is_same_v<F, std::string>) {
    t.kind = FieldKind::String;
  } else if constexpr (std::is_same_v<F, Vec2>) {
    t.kind = FieldKind::Vector2;
  } else if constexpr (std::is_same_v<F, Vec3>) {
    t.kind = FieldKind::Vector3;
  } else if constexpr (std::is_same_v<F, Vec4>) {
    t.kind = FieldKind::Vector4;
  } else if constexpr (std::is_same_v<F, Quat>) {
    t.kind = FieldKind::Rotation;
  } else if constexpr (std::is_same_v<F, Color>) {
    t.kind = FieldKind::Color;
  } else if constexpr (std::is_same_v<F, TemplateRef>) {
    t.kind = FieldKind::TemplateLink;
  } else if constexpr (std::is_same_v<F, Binding>) {
    t.kind = FieldKind::Binding;
  } else if constexpr (IsRef<F>::value) {
    using T = typename F::element_type;
    t.kind = FieldKind::Ref;
    if constexpr (std::is_same_v<T, SceneObject>) {
      t.refToObject = true;
    } else {
      static_assert(std::is_base_of_v<Component, T>, "a Ref field points at an object or a component");
      t.refType = [] { return &T::StaticType(); };
    }
    t.getId = [](const void* p) { return static_cast<const F*>(p)->id(); };
    t.setId = [](void* p, ObjectId id) { static_cast<F*>(p)->SetId(id); };
  } else if constexpr (IsAssetField<F>) {
    t.kind = FieldKind::Asset;
    t.assetKind = AssetField<F>::kKind;
    t.fromName = [](std::string_view name, void* p, std::string& error) {
      return AssetField<F>::FromName(name, *static_cast<F*>(p), error);
    };
    t.toName = [](const void* p) { return AssetField<F>::ToName(*static_cast<const F*>(p)); };
  } else if constexpr (IsVector<F>::value) {
    using E = typename F::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field; use std::vector<char>");
    t.kind = FieldKind::Array;
    t.element = &FieldTypeOf<E>();
    t.size = [](const void* p) { return static_cast<const F*>(p)->size(); };
    t.resize = [](void* p, size_t n) { static_cast<F*>(p)->resize(n); };
    t.at = [](void* p, size_t i) -> void* { return &(*static_cast<F*>(p))[i]; };
  } else if constexpr (HasFields<F, FieldAdapter>) {
    t.kind = FieldKind::Record;
    t.visit = [](void* p, FieldVisitor& v) {
      FieldAdapter a{v};
      static_cast<F*>(p)->Fields(a);
    };
  } else {
    static_assert(kUnsupportedField<F>, "this field type cannot be written in scene files");
  }
  return t;
}

}  // namespace detail

/// The description of field type F (one shared instance per type).
template <class F>
const FieldType& FieldTypeOf() {
  static const FieldType type = detail::MakeFieldType<F>();
  return type;
}

/// Visits the declared fields of `value` (a component or a record); nothing when it declares none.
template <class T>
void VisitFields(T& value, FieldVisitor& visitor) {
  if constexpr (HasFields<T, detail::FieldAdapter>) {
    detail::FieldAdapter a{visitor};
    value.Fields(a);
  }
}

}  // namespace dw
