#include "platform/tween/color_target.h"

#include "platform/core/scene_object.h"

namespace dw {

void ColorTargets::Register(const TypeInfo& type, Getter get, Setter set) {
  // A getter may be a non-const member function; the object itself is never const here.
  ColorProperties::Add(
      type, kProperty, [get = std::move(get)](const Component& c) { return get(const_cast<Component&>(c)); },
      [set = std::move(set)](Component& c, Color v) { set(c, v); });
}

Component* ColorTargets::FindOn(const SceneObject& object) {
  for (Component* c : object.components())
    if (Find(c->GetType())) return c;
  return nullptr;
}

}  // namespace dw
