/*
 * Draws the UI over the rendered frame. InstallUiDrawing hooks a UiDrawing into the renderer as an
 * overlay; on each draw it gives the event system the target's size, has it build a list of quads,
 * and converts them from y-up UI coordinates to y-down window pixels.
 */
#include "platform/ui/ui_drawing.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/draw2d.h"
#include "platform/render/render_system.h"
#include "platform/ui/event_system.h"

namespace dw {

void DrawUiList(const UiDrawList& list, Draw2D& out) {
  if (list.quads.empty() || list.screenSize.x <= 0.0f || list.screenSize.y <= 0.0f) return;
  const float sx = static_cast<float>(out.width()) / list.screenSize.x;
  const float sy = static_cast<float>(out.height()) / list.screenSize.y;
  const float top = list.screenSize.y;
  // With a 800 x 600 list and a 1600 x 1200 window, (100, 500) becomes (200, 200).
  auto toWindow = [&](Vec2 p) { return Vec2(p.x * sx, (top - p.y) * sy); };

  for (const UiBatch& b : list.batches) {
    const uint32_t end =
        std::min<uint32_t>(b.firstQuad + b.quadCount, static_cast<uint32_t>(list.quads.size()));
    if (b.firstQuad >= end) continue;
    if (b.clipped) {
      // The clip's top edge in the UI (max y) is its top edge in the window.
      Vec2 topLeft = toWindow({b.clip.min.x, b.clip.max.y});
      // An inverted clip rect gets size zero instead of a negative one.
      out.PushClip(
          {topLeft.x, topLeft.y, std::max(0.0f, b.clip.width() * sx), std::max(0.0f, b.clip.height() * sy)});
    }
    const UiQuad* quads = list.quads.data() + b.firstQuad;
    // The callback's index counts from the batch's first quad, hence the offset pointer.
    out.Quads(end - b.firstQuad, b.texture, [&](size_t i, Draw2D::Vertex(&corners)[4]) {
      const UiQuad& q = quads[i];
      for (int c = 0; c < 4; ++c) corners[c] = {toWindow(q.corners[c].position), q.corners[c].uv, q.color};
    });
    if (b.clipped) out.PopClip();
  }
}

UiDrawing::UiDrawing(Engine& engine, RenderSystem& render) : engine_(engine), render_(render) {}

// A zero or negative size is ignored, so the last usable one stays.
void UiDrawing::SyncScreenSize(EventSystem& ui, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Vec2 size(static_cast<float>(width), static_cast<float>(height));
  if (ui.screenSize() != size) ui.SetScreenSize(size);
}

void UiDrawing::Input() {
  if (EventSystem* ui = engine_.GetSystem<EventSystem>())
    SyncScreenSize(*ui, render_.width(), render_.height());
}

// The size is set before the list is built, so that the layout fits this target.
void UiDrawing::Draw(Draw2D& out) {
  EventSystem* ui = engine_.GetSystem<EventSystem>();
  if (!ui) return;
  SyncScreenSize(*ui, out.width(), out.height());
  ui->BuildDrawList(list_);
  DrawUiList(list_, out);
}

// A second call returns the existing system without adding another overlay. Without a RenderSystem
// nothing is installed and the result is null.
UiDrawing* InstallUiDrawing(Engine& engine) {
  if (UiDrawing* existing = engine.GetSystem<UiDrawing>()) return existing;
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  if (!render) return nullptr;
  UiDrawing& drawing = engine.AddSystem<UiDrawing>(SystemOrder::kUiDrawing, engine, *render);
  // The callback keeps a reference, so the system must outlive the overlay.
  render->AddOverlay(UiDrawing::kOverlayOrder, [&drawing](Draw2D& out) { drawing.Draw(out); });
  return &drawing;
}

}  // namespace dw
