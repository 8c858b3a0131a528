#pragma once
// Graphic: the base of UI elements that draw (images, texts). It holds the colour, whether the
// element catches pointers (raycast target), and a tint that buttons and sliders set to show
// their state; the drawn colour is colour times tint.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

class RectTransform;
struct UiDrawList;
struct UiElementRun;
struct UiRect;

/// What a graphic needs to emit its quads.
struct UiDrawContext {
  UiDrawList* list = nullptr;
  /// The element's own space (canvas units) to screen pixels.
  Mat4 toScreen{1.0f};
  /// Screen pixels per canvas unit of the root canvas.
  float canvasScale = 1.0f;
  /// Clip rect in screen pixels, or null.
  const UiRect* clip = nullptr;
  /// When set, graphics that keep their quads add runs of them here instead of copying them
  /// into `list` (the event system does this; `list` still takes quads added one by one).
  std::vector<UiElementRun>* runs = nullptr;
};

class Graphic : public Component {
  DW_COMPONENT(Graphic, Component)
 public:
  Graphic() = default;
  /// Copies colour and raycast flag; the copy starts untinted.
  Graphic(const Graphic& o)
      : Component(o), color(o.color), raycastTarget(o.raycastTarget), drawOverChildren(o.drawOverChildren) {}

  Color color = Color::White();
  /// True when this element catches pointer events (and blocks what is under it).
  bool raycastTarget = true;
  /// Drawn after the element's children, over them (a fade over a picture made of several),
  /// instead of under them; it then also takes pointers before them.
  bool drawOverChildren = false;

  RectTransform* rectTransform() const;
  /// The state colour of a button or slider; white by default.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  /// colour times tint, as drawn.
  Color drawColor() const;

  /// True when a pointer at `screen` hits this element (inside its rect).
  virtual bool HitTest(Vec2 screen) const;
  /// Appends this element's quads.
  virtual void Draw(const UiDrawContext& /*context*/) {}

 protected:
  void Awake() override;

 private:
  Color tint_ = Color::White();
};

}  // namespace dw
