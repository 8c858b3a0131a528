/*
 * Supplies what drawn elements share: the colour multiplied by the tint channel by channel, and a
 * hit test that fails when there is no rect.
 */
#include "platform/ui/graphic.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace dw {

RectTransform* Graphic::rectTransform() const { return AsRect(transform()); }

Color Graphic::drawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

bool Graphic::HitTest(Vec2 screen) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

}  // namespace dw
