/*
 * Builds tweens over single values of UI and render components, and registers colour getters and
 * setters by component type and property name. The tween functions hand Tweens::To a target plus
 * either a member to animate or a pair of lambdas. Material colours take the lambda route, since
 * they lie in a Material found by index and are reached by property name. RegisterColorBindings
 * fills ColorProperties with accessors that work on whichever component they are handed.
 */
#include "platform/app/target_tweens.h"

#include <string>

#include "platform/core/color_properties.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace dw {
namespace {

// Gives null for an index outside the list: with two materials, 0 and 1 work while -1 and 2 give
// null. Callers must test the result.
Material* MaterialAt(MeshRenderer& r, int index) {
  const auto& m = r.materials();
  if (index < 0 || static_cast<size_t>(index) >= m.size()) return nullptr;
  return m[static_cast<size_t>(index)].get();
}

}  // namespace

Tween AnchorPos(RectTransform* target, Vec2 end, float duration) {
  return Tweens::To(target, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, end,
                    duration);
}

Tween FillAmount(Image* target, float end, float duration) {
  // The lambdas below dereference the target, so a null one takes the member overload instead.
  if (!target) return Tweens::To(target, &Image::fillAmount, end, duration);
  // The end is clamped as well as each written value. With an end of 1.5, a linear tween from 0
  // would otherwise look full after two thirds of its duration and then stand still.
  return Tweens::To(
      target, [target] { return target->fillAmount; }, [target](float v) { target->fillAmount = Clamp01(v); },
      Clamp01(end), duration);
}

Tween GraphicColor(Graphic* target, Color end, float duration) {
  return Tweens::To(target, &Graphic::color, end, duration);
}

Tween SpriteColor(SpriteRenderer* target, Color end, float duration) {
  return Tweens::To(target, &SpriteRenderer::color, end, duration);
}

Tween MaterialColor(MeshRenderer* target, Color end, float duration, std::string_view property, int index) {
  Material* m = target ? MaterialAt(*target, index) : nullptr;
  // The caller still gets a Tween when there is no material: it lasts no time, reads a default
  // colour and writes nothing.
  if (!m) {
    Log("MaterialColor: {} has no material {}", target ? target->name() : std::string("(none)"), index);
    return Tweens::To(
        target, [] { return Color(); }, [](Color) {}, end, 0.0f);
  }
  // The lambdas run after this call returns, when the characters behind the string_view may be
  // gone, so they capture an owned string.
  std::string name(property);
  // The renderer owns its material copies, so the tween checks the renderer.
  return Tweens::To(
      target, [m, name] { return m->GetColor(name); }, [m, name](Color c) { m->SetColor(name, c); }, end,
      duration);
}

Tween LightColor(Light* target, Color end, float duration) {
  return Tweens::To(target, &Light::color, end, duration);
}

Tween LightIntensity(Light* target, float end, float duration) {
  return Tweens::To(target, &Light::intensity, end, duration);
}

namespace {

// Registers the colour field of component type T under "color".
template <class T>
void AddColorField(Color T::*field) {
  // The casts are unchecked, so these accessors may only be given components of the type they are
  // registered under.
  ColorProperties::Add(
      T::StaticType(), "color", [field](const Component& c) { return static_cast<const T&>(c).*field; },
      [field](Component& c, Color v) { static_cast<T&>(c).*field = v; });
}

}  // namespace

void RegisterColorBindings() {
  // Clips name the concrete type ("Image.color"); tweens also find the Graphic base.
  AddColorField<Graphic>(&Graphic::color);
  AddColorField<Image>(&Image::color);
  AddColorField<Text>(&Text::color);
  AddColorField<SpriteRenderer>(&SpriteRenderer::color);
  AddColorField<TextMesh>(&TextMesh::color);
  AddColorField<Light>(&Light::color);
  for (const char* property : {"color", "_EmissionColor"}) {
    std::string name = property;
    ColorProperties::Add(
        MeshRenderer::StaticType(), property,
        [name](const Component& c) {
          // Reading goes through the renderer's own copies, made on first use.
          Material* m = MaterialAt(const_cast<MeshRenderer&>(static_cast<const MeshRenderer&>(c)), 0);
          return m ? m->GetColor(name) : Color();
        },
        [name](Component& c, Color v) {
          // The material is looked up again on each call and is always the first one. Without it a
          // write does nothing and a read gives a default colour.
          if (Material* m = MaterialAt(static_cast<MeshRenderer&>(c), 0)) m->SetColor(name, v);
        });
  }
}

}  // namespace dw
