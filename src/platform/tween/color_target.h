#pragma once
// ColorTargets: which component types have a colour that tweens can change. The subsystems
// that own coloured components (images, sprites, materials, lights, texts) register them in
// their Register...Types function; Tweens::ToColor, Tweens::Fade and the colour and fade kinds
// of TweenAnimation then work on them:
//
//   dw::ColorTargets::Register<dw::Image>(&dw::Image::color, &dw::Image::SetColor);
//   dw::ColorTargets::Register<dw::Light>([](dw::Light& l) { return l.color(); },
//                                         [](dw::Light& l, const dw::Color& c) { l.SetColor(c); });

#include <functional>
#include <utility>

#include "platform/core/color_properties.h"
#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/math/math.h"

namespace dw {

class SceneObject;

/// The colour of a component that tweens change: its "color" in the core's ColorProperties.
class ColorTargets {
 public:
  using Getter = std::function<Color(Component&)>;
  using Setter = std::function<void(Component&, const Color&)>;
  using Access = ColorProperty;

  /// Makes components of `type` (and of types derived from it) colour targets. Registering a
  /// type again replaces its access.
  static void Register(const TypeInfo& type, Getter get, Setter set);
  /// The same for the component type T, with a getter and setter callable on a T& (member
  /// functions or lambdas).
  template <class T, class G, class S>
  static void Register(G get, S set) {
    Register(
        T::StaticType(), [get](Component& c) -> Color { return std::invoke(get, static_cast<T&>(c)); },
        [set](Component& c, const Color& v) { std::invoke(set, static_cast<T&>(c), v); });
  }

  /// The access registered for `type` or its nearest registered base; null when there is none.
  static const Access* Find(const TypeInfo& type) { return ColorProperties::Find(type, kProperty); }
  /// The first component of `object`, in list order, that is a colour target; null when none.
  static Component* FindOn(const SceneObject& object);

  static constexpr const char* kProperty = "color";
};

}  // namespace dw
