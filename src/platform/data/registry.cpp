/*
 * Keeps one process-wide store of component types, enums and records, filled by the Add calls and
 * searched by the lookups. Components are identified by the address of their TypeInfo, which must
 * therefore outlive the store; enums and records are held by value under their type_index. Nothing
 * here locks, so registration must not overlap lookups on another thread.
 */
#include "platform/data/registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace dw {
namespace {
struct Registries {
  std::vector<const TypeInfo*> components;
  std::unordered_map<const TypeInfo*, ComponentFieldsFn> fields;
  std::unordered_map<const TypeInfo*, ComponentCheckFn> checks;
  std::unordered_map<std::type_index, EnumInfo> enums;
  std::unordered_map<std::type_index, RecordInfo> records;
};
Registries& R() {
  // Built on the first call, so types can register during static initialisation whatever the order
  // of source files.
  static Registries r;
  return r;
}
}  // namespace

bool EnumInfo::Find(std::string_view valueName, int64_t& out) const {
  for (const auto& [n, v] : values)
    if (n == valueName) {
      out = v;
      return true;
    }
  return false;
}

const std::string* EnumInfo::NameOf(int64_t value) const {
  // When two names share a value, the one listed first is returned.
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

const TypeInfo* TypeRegistry::FindComponent(std::string_view name) {
  for (const TypeInfo* t : R().components)
    if (t->name == name) return t;
  return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::Components() { return R().components; }

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) {
  // Scans in hash order, so enum names need to be unique for a predictable result.
  for (const auto& [type, info] : R().enums)
    if (info.name == name) return &info;
  return nullptr;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
  auto it = R().enums.find(type);
  return it == R().enums.end() ? nullptr : &it->second;
}

const RecordInfo* TypeRegistry::FindRecord(std::type_index type) {
  auto it = R().records.find(type);
  return it == R().records.end() ? nullptr : &it->second;
}

void TypeRegistry::AddComponent(const TypeInfo& type, ComponentFieldsFn fields, ComponentCheckFn check) {
  auto& list = R().components;
  if (std::find(list.begin(), list.end(), &type) == list.end()) list.push_back(&type);
  // A null function leaves an earlier registration's entry in place.
  if (fields) R().fields[&type] = fields;
  if (check) R().checks[&type] = check;
}

ComponentCheckFn TypeRegistry::CheckOf(const TypeInfo& type) {
  auto it = R().checks.find(&type);
  return it == R().checks.end() ? nullptr : it->second;
}

ComponentFieldsFn TypeRegistry::FieldsOf(const TypeInfo& type) {
  auto it = R().fields.find(&type);
  return it == R().fields.end() ? nullptr : it->second;
}

// Registering a type again overwrites its entry in place, so pointers from FindEnum then see the
// new contents.
void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { R().enums[type] = std::move(info); }
void TypeRegistry::AddRecord(std::type_index type, RecordInfo info) { R().records[type] = std::move(info); }

}  // namespace dw
