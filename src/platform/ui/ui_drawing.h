#pragma once
// Drawing the UI in a window: every frame the event system's draw list is recorded into a 2D
// overlay of the renderer, over the 3D scene and the screen filters and under the debug overlay.
// The UI works in screen pixels from the bottom left; the overlay in window pixels from the top
// left, so positions and clip rects are flipped on the way. Headless runs never install it.

#include "platform/core/engine_system.h"
#include "platform/ui/draw_list.h"

namespace dw {

class Draw2D;
class Engine;
class EventSystem;
class RenderSystem;

/// Records `list` into `out` in painter's order: y flipped, scaled from the list's screen size
/// to the overlay's size (the same size when the two agree), clip rects as scissor clips,
/// sprite textures as RGBA images and glyph pages as coverage. An empty list records nothing.
void DrawUiList(const UiDrawList& list, Draw2D& out);

/// Keeps the event system's screen equal to the window's drawable size, before the pointers of
/// a frame are routed, and draws the UI through its overlay.
class UiDrawing : public EngineSystem {
 public:
  /// Under the debug overlay.
  static constexpr int kOverlayOrder = 500;

  UiDrawing(Engine& engine, RenderSystem& render);
  void Input() override;
  /// Sizes the UI to the overlay, builds this frame's draw list and records it.
  void Draw(Draw2D& out);
  const UiDrawList& drawList() const { return list_; }

 private:
  void SyncScreenSize(EventSystem& ui, int width, int height);
  Engine& engine_;
  RenderSystem& render_;
  UiDrawList list_;
};

/// With a RenderSystem in the engine: adds UiDrawing and its overlay, once, and returns it;
/// otherwise null. The event system may be added before or after.
UiDrawing* InstallUiDrawing(Engine& engine);

}  // namespace dw
