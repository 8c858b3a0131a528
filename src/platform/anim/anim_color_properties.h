#pragma once
// Colour properties that clips may animate, registered by the subsystem that owns the component
// (materials and sprites by rendering, images and texts by the UI). A clip names one as
// "<Component>.<property>", e.g. "MeshRenderer.color" or "Image.color":
//
//   dw::AnimColorProperties::Add<dw::SpriteRenderer>("color",
//       [](const dw::SpriteRenderer& s) { return s.color; },
//       [](dw::SpriteRenderer& s, dw::Color c) { s.SetColor(c); });
//
// Register before loading animator controllers: the loader refuses names it does not know.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/color_properties.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

/// A colour property as clips see it; the table is the core's ColorProperties.
using AnimColorProperty = ColorProperty;

class AnimColorProperties {
 public:
  /// Registers (or replaces) `property` of component type T.
  template <class T>
  static void Add(std::string_view property, std::function<Color(const T&)> get,
                  std::function<void(T&, Color)> set) {
    ColorProperties::Add(
        T::StaticType(), property,
        [get = std::move(get)](const Component& c) { return get(static_cast<const T&>(c)); },
        [set = std::move(set)](Component& c, Color v) { set(static_cast<T&>(c), v); });
  }
  /// The property written "<Component>.<property>", or null when none is registered.
  static const AnimColorProperty* Find(std::string_view qualifiedName) {
    return ColorProperties::Find(qualifiedName);
  }
  /// The first component of `object` that carries `property` (its type or a base matches).
  static Component* FindComponent(const SceneObject& object, const AnimColorProperty& property) {
    return ColorProperties::FindComponent(object, property);
  }
};

}  // namespace dw
