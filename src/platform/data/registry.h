#pragma once
// Registries of what scene data can name: component types (by the name scene files write),
// enums (names and explicit values) and plain records. Every subsystem and the game register
// their types once at start-up, in one function per subsystem:
//
//   void RegisterAudioTypes() {
//     dw::RegisterComponent<dw::AudioSource>();
//     dw::RegisterEnum<dw::RolloffMode>("RolloffMode", {{"Linear", dw::RolloffMode::Linear}});
//     dw::Methods::Add<dw::AudioSource>("Play", &dw::AudioSource::Play);
//   }
//
// A component's fields are declared once, in order, in the component itself:
//   template <class V> void Fields(V& v) { v("volume", volume); v("clip", clip); }

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/data/field_type.h"

namespace dw {

/// Names and explicit values of one enum type.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;
  /// The value named `valueName`, or false when the enum has no such name.
  bool Find(std::string_view valueName, int64_t& out) const;
  /// The name of `value`, or null when it is not one of the enum's values.
  const std::string* NameOf(int64_t value) const;
};

/// Name of one registered record type (a plain struct with a Fields declaration).
struct RecordInfo {
  std::string name;
};

/// Visits the declared fields of a component of one registered type.
using ComponentFieldsFn = void (*)(Component&, FieldVisitor&);

/// A setting a component refuses once its fields are read: the field's name and what is wrong.
struct FieldProblem {
  std::string field;
  std::string message;
};
/// Checks the settings of a component of one registered type (its `CheckFields`).
using ComponentCheckFn = void (*)(const Component&, std::vector<FieldProblem>&);

class TypeRegistry {
 public:
  /// The registered component type written `name` in scene files, or null.
  static const TypeInfo* FindComponent(std::string_view name);
  static const std::vector<const TypeInfo*>& Components();
  static const EnumInfo* FindEnum(std::string_view name);
  static const EnumInfo* FindEnum(std::type_index type);
  static const RecordInfo* FindRecord(std::type_index type);

  /// The field visitor of a registered component type; null for types never registered.
  static ComponentFieldsFn FieldsOf(const TypeInfo& type);
  /// The settings check of a registered component type; null when it has none.
  static ComponentCheckFn CheckOf(const TypeInfo& type);

  static void AddComponent(const TypeInfo& type, ComponentFieldsFn fields = nullptr,
                           ComponentCheckFn check = nullptr);
  static void AddEnum(std::type_index type, EnumInfo info);
  static void AddRecord(std::type_index type, RecordInfo info);
};

namespace detail {
template <class T>
void VisitComponentFields(Component& c, FieldVisitor& v) {
  VisitFields(static_cast<T&>(c), v);
}
template <class T>
void CheckComponentFields(const Component& c, std::vector<FieldProblem>& problems) {
  static_cast<const T&>(c).CheckFields(problems);
}
}  // namespace detail

/// Makes the component type T known to scene files by its name (T::StaticType().name), with
/// its declared fields. A type with `void CheckFields(std::vector<FieldProblem>&) const` has
/// its settings checked by the loader once they are read; each problem is reported at the
/// field. Registering the same type twice is harmless.
template <class T>
void RegisterComponent() {
  ComponentCheckFn check = nullptr;
  if constexpr (requires(const T& t, std::vector<FieldProblem>& p) { t.CheckFields(p); })
    check = &detail::CheckComponentFields<T>;
  TypeRegistry::AddComponent(T::StaticType(), &detail::VisitComponentFields<T>, check);
}

/// Makes an enum known by name, with the names scene files may use for its values.
template <class E>
void RegisterEnum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = std::string(name);
  for (const auto& [valueName, value] : values)
    info.values.emplace_back(valueName, static_cast<int64_t>(value));
  TypeRegistry::AddEnum(std::type_index(typeid(E)), std::move(info));
}

/// Makes a record type (a struct declaring Fields) known by name, for messages and dumps.
template <class R>
void RegisterRecord(std::string_view name) {
  TypeRegistry::AddRecord(std::type_index(typeid(R)), RecordInfo{std::string(name)});
}

}  // namespace dw
