#pragma once
// Image: draws a sprite (or plain colour without one) in its rect. Filled images show a part
// of the sprite by fill amount: from one side (horizontal, vertical) or as a pie from an
// origin (radial). Sliced images keep the sprite's borders unscaled (rounded panels).

#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace dw {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class Image : public Graphic {
  DW_COMPONENT(Image, Graphic)
 public:
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  /// Shrinks the drawn sprite to keep its aspect ratio inside the rect.
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  /// Shown part of a filled image, 0..1 (values outside are clamped when drawn).
  float fillAmount = 1.0f;
  /// Direction of a radial fill.
  bool fillClockwise = true;

  /// Sets the rect to the sprite's size in pixels (the anchors meet at the lower anchor).
  /// Without a sprite nothing changes.
  void SetNativeSize();
  void Draw(const UiDrawContext& context) override;

  template <class V>
  void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("raycastTarget", raycastTarget);
    v("type", type);
    v("preserveAspect", preserveAspect);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("drawOverChildren", drawOverChildren);
  }

 private:
  // Everything the quads are made from; while it stays the same the last quads are reused.
  struct DrawKey {
    Mat4 toScreen{0.0f};
    UiRect rect;
    Vec2 pivot{0.0f};
    Color color;
    const Sprite* sprite = nullptr;
    const CpuImage* texture = nullptr;
    Vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f}, spriteSize{0.0f};
    Vec4 border{0.0f};
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 0.0f;
    bool fillClockwise = false;
    bool operator==(const DrawKey&) const = default;
  };
  void Build(const DrawKey& key, const UiDrawContext& context);

  DrawKey drawn_;
  // Keeps the sprite drawn last alive, so that its address is never another sprite's.
  SpriteRef drawnSprite_;
  UiQuadCache quads_;
};

}  // namespace dw
