#pragma once
// SpriteRenderer: a flat picture in the world: a quad of `size` units in the object's XY plane,
// seen from the side its forward axis points away from, tinted by `color`.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"
#include "platform/render/texture.h"

namespace dw {

class SpriteRenderer : public Component {
  DW_COMPONENT(SpriteRenderer, Component)
 public:
  /// Null draws a plain quad of the colour.
  TexturePtr sprite;
  Color color = Color::White();
  Vec2 size{1.0f, 1.0f};

  template <class V>
  void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("size", size);
  }

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
};

}  // namespace dw
