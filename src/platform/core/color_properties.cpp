/*
 * Keeps one table of colour getters and setters keyed by component type and property name; Add
 * fills it, both Find overloads search it in order, and FindComponent picks the component to pass
 * to the found entry.
 */
#include "platform/core/color_properties.h"

#include <deque>

#include "platform/core/scene_object.h"

namespace dw {
namespace {
// A deque keeps the addresses that loaded clips and running tweens hold stable while more are
// registered.
std::deque<ColorProperty>& Table() {
  static std::deque<ColorProperty> table;
  return table;
}
}  // namespace

void ColorProperties::Add(const TypeInfo& type, std::string_view property,
                          std::function<Color(const Component&)> get,
                          std::function<void(Component&, Color)> set) {
  for (ColorProperty& p : Table()) {
    // Registering the same pair again changes the existing entry in place, so pointers handed out
    // by Find stay valid and use the new functions.
    if (p.type == &type && p.property == property) {
      p.get = std::move(get);
      p.set = std::move(set);
      return;
    }
  }
  Table().push_back(ColorProperty{&type, std::string(property), std::move(get), std::move(set)});
}

const ColorProperty* ColorProperties::Find(const TypeInfo& type, std::string_view property) {
  // The climb goes one type at a time, so a derived type's entry wins over its base's, whichever
  // was registered first.
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const ColorProperty& p : Table())
      if (p.type == t && p.property == property) return &p;
  return nullptr;
}

const ColorProperty* ColorProperties::Find(std::string_view qualifiedName) {
  // The last dot splits the name: "A.B.color" gives type "A.B" and property "color".
  size_t dot = qualifiedName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string_view typeName = qualifiedName.substr(0, dot);
  std::string_view property = qualifiedName.substr(dot + 1);
  for (const ColorProperty& p : Table())
    if (p.type->name == typeName && p.property == property) return &p;
  return nullptr;
}

Component* ColorProperties::FindComponent(const SceneObject& object, const ColorProperty& property) {
  for (Component* c : object.components())
    if (c->GetType().IsA(*property.type)) return c;
  return nullptr;
}

}  // namespace dw
