#include "platform/app/target_tweens.h"

#include <string>

#include "platform/anim/anim_color_properties.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/color_target.h"
#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace dw {
namespace {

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
  if (!target) return Tweens::To(target, &Image::fillAmount, end, duration);
  return Tweens::To(
      target, [target] { return target->fillAmount; },
      [target](float v) { target->fillAmount = Clamp01(v); }, Clamp01(end), duration);
}

Tween GraphicColor(Graphic* target, Color end, float duration) {
  return Tweens::To(target, &Graphic::color, end, duration);
}

Tween SpriteColor(SpriteRenderer* target, Color end, float duration) {
  return Tweens::To(target, &SpriteRenderer::color, end, duration);
}

Tween MaterialColor(MeshRenderer* target, Color end, float duration, std::string_view property, int index) {
  Material* m = target ? MaterialAt(*target, index) : nullptr;
  if (!m) {
    Log("MaterialColor: {} has no material {}", target ? target->name() : std::string("(none)"), index);
    return Tweens::To(target, [] { return Color(); }, [](Color) {}, end, 0.0f);
  }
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

void RegisterColorBindings() {
  ColorTargets::Register<Graphic>([](Graphic& g) { return g.color; }, [](Graphic& g, const Color& c) { g.color = c; });
  ColorTargets::Register<SpriteRenderer>([](SpriteRenderer& s) { return s.color; },
                                         [](SpriteRenderer& s, const Color& c) { s.color = c; });
  ColorTargets::Register<TextMesh>([](TextMesh& t) { return t.color; }, [](TextMesh& t, const Color& c) { t.color = c; });
  ColorTargets::Register<Light>([](Light& l) { return l.color; }, [](Light& l, const Color& c) { l.color = c; });
  ColorTargets::Register<MeshRenderer>(
      [](MeshRenderer& r) {
        Material* m = MaterialAt(r, 0);
        return m ? m->color : Color();
      },
      [](MeshRenderer& r, const Color& c) {
        if (Material* m = MaterialAt(r, 0)) m->color = c;
      });

  // Clips name the concrete type ("Image.color"), so each graphic type is listed.
  AnimColorProperties::Add<Image>("color", [](const Image& g) { return g.color; },
                                  [](Image& g, Color c) { g.color = c; });
  AnimColorProperties::Add<Text>("color", [](const Text& g) { return g.color; },
                                 [](Text& g, Color c) { g.color = c; });
  AnimColorProperties::Add<SpriteRenderer>("color", [](const SpriteRenderer& s) { return s.color; },
                                           [](SpriteRenderer& s, Color c) { s.color = c; });
  AnimColorProperties::Add<TextMesh>("color", [](const TextMesh& t) { return t.color; },
                                     [](TextMesh& t, Color c) { t.color = c; });
  AnimColorProperties::Add<Light>("color", [](const Light& l) { return l.color; },
                                  [](Light& l, Color c) { l.color = c; });
  for (const char* property : {"color", "_EmissionColor"}) {
    std::string name = property;
    AnimColorProperties::Add<MeshRenderer>(
        property,
        [name](const MeshRenderer& r) {
          // Reading goes through the renderer's own copies, made on first use.
          Material* m = MaterialAt(const_cast<MeshRenderer&>(r), 0);
          return m ? m->GetColor(name) : Color();
        },
        [name](MeshRenderer& r, Color c) {
          if (Material* m = MaterialAt(r, 0)) m->SetColor(name, c);
        });
  }
}

}  // namespace dw
