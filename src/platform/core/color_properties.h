#pragma once
// ColorProperties: the colour values of components that tweens and animation clips may change,
// by component type and property name ("Image" + "color", "MeshRenderer" + "_EmissionColor").
// The subsystem that owns a component, or the app that joins subsystems, registers them once;
// tweens (their colour and fade kinds use the property "color") and animator clips
// ("<Component>.<property>") read the same table.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

struct ColorProperty {
  /// The component type (or a base of it) that carries the property.
  const TypeInfo* type = nullptr;
  std::string property;
  std::function<Color(const Component&)> get;
  std::function<void(Component&, Color)> set;
};

class ColorProperties {
 public:
  /// Registers (or replaces) `property` of components of `type` and its derived types.
  static void Add(const TypeInfo& type, std::string_view property, std::function<Color(const Component&)> get,
                  std::function<void(Component&, Color)> set);
  /// `property` of `type`, or of its nearest base that registers it; null when none.
  static const ColorProperty* Find(const TypeInfo& type, std::string_view property);
  /// The property written "<Component>.<property>" for exactly that type name; null when none.
  static const ColorProperty* Find(std::string_view qualifiedName);
  /// The first component of `object` whose type is (or derives from) the property's type.
  static Component* FindComponent(const SceneObject& object, const ColorProperty& property);
};

}  // namespace dw
