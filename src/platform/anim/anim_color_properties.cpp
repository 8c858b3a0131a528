/*
 * Keeps a list of animatable colours, looked up by qualified name and then matched to a component
 * on an object. Registration compares the component type and the property name.
 */
#include "platform/anim/anim_color_properties.h"

#include <deque>

#include "platform/core/scene_object.h"

namespace dw {

namespace {
// A deque keeps the addresses that loaded clips hold stable while more are registered.
std::deque<AnimColorProperty>& Table() {
  static std::deque<AnimColorProperty> table;
  return table;
}
}  // namespace

void AnimColorProperties::AddProperty(AnimColorProperty property) {
  for (AnimColorProperty& p : Table()) {
    if (p.type == property.type && p.property == property.property) {
      // Overwriting in place keeps the address, so pointers handed out by Find see the new
      // accessors.
      p = std::move(property);
      return;
    }
  }
  Table().push_back(std::move(property));
}

const AnimColorProperty* AnimColorProperties::Find(std::string_view qualifiedName) {
  // The last dot splits the name: "A.B.color" gives type "A.B" and property "color".
  size_t dot = qualifiedName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string_view typeName = qualifiedName.substr(0, dot);
  std::string_view property = qualifiedName.substr(dot + 1);
  for (const AnimColorProperty& p : Table())
    if (p.type->name == typeName && p.property == property) return &p;
  return nullptr;
}

Component* AnimColorProperties::FindComponent(const SceneObject& object,
                                              const AnimColorProperty& property) {
  for (Component* c : object.components())
    if (c->GetType().IsA(*property.type)) return c;
  return nullptr;
}

}  // namespace dw
