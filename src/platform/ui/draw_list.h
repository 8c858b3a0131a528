#pragma once
// The UI draw list: what the renderer draws for the UI in one frame, in painter's order.
// Everything is a quad in screen pixels (origin bottom-left, y up) with texture coordinates,
// a colour (straight alpha, multiplied with the texture) and an optional clip rect. Quads are
// grouped into batches that share a texture and clip; glyph batches sample an Alpha8 glyph
// atlas as coverage (white text tinted by the quad colour). Layers group the batches of one
// root canvas: overlay layers go over everything, camera layers are drawn by their camera at
// their plane distance. A triangle is a quad whose last two corners coincide.

#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math/math.h"
#include "platform/render/cpu_image.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace dw {

struct UiVertex {
  Vec2 position{0.0f};
  Vec2 uv{0.0f};
};

struct UiQuad {
  /// Corners in drawing order; draw triangles (0, 1, 2) and (0, 2, 3).
  UiVertex corners[4];
  Color color;
};

enum class UiBatchKind { Shapes = 0, Glyphs = 1 };

struct UiBatch {
  UiBatchKind kind = UiBatchKind::Shapes;
  /// Null draws plain colour (a white texture).
  const CpuImage* texture = nullptr;
  /// Pixels outside this rect are not drawn when `clipped` is set.
  UiRect clip;
  bool clipped = false;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  /// Screen bounds of the batch's quads, before clipping (Add keeps them).
  UiRect bounds;
};

struct UiLayer {
  RenderMode mode = RenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;
  float planeDistance = 0.0f;
  Ref<SceneObject> camera;
  uint32_t firstBatch = 0;
  uint32_t batchCount = 0;
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiBatch> batches;
  /// Camera layers first (farthest plane first), then overlay layers in sort order.
  std::vector<UiLayer> layers;
  /// The screen the list was built for, in pixels.
  Vec2 screenSize{0.0f};

  /// Empties the list, keeping its storage.
  void Clear();
  /// Appends a quad, starting a new batch when texture, clip or kind differ from the last one.
  void Add(const UiQuad& quad, UiBatchKind kind, const CpuImage* texture, const UiRect* clip);
  /// Appends `count` quads that share kind, texture and clip and lie inside `bounds`.
  void AddQuads(const UiQuad* quads, size_t count, const UiRect& bounds, UiBatchKind kind,
                const CpuImage* texture, const UiRect* clip);
  /// Makes the next Add start a new batch whatever it shares with the last one (the event
  /// system keeps each element in batches of its own before it merges them).
  void BreakBatch() { breakBatch_ = true; }

 private:
  UiBatch& Open(UiBatchKind kind, const CpuImage* texture, const UiRect* clip, const UiRect& bounds);
  bool breakBatch_ = false;
};

/// One element's quads where they already lie (a graphic's cache, another list) and what
/// batches them: the event system collects runs and its batcher copies each quad once.
struct UiElementRun {
  /// The first of `quadCount` quads, owned elsewhere; null for a run with nothing to draw.
  const UiQuad* quads = nullptr;
  uint32_t quadCount = 0;
  /// Kind, texture and clip as in UiBatch.
  UiBatchKind kind = UiBatchKind::Shapes;
  const CpuImage* texture = nullptr;
  bool clipped = false;
  UiRect clip;
  /// Screen bounds of the quads, before clipping.
  UiRect bounds;
};

/// The quads a graphic drew last, in runs of one texture: appended again as they are while
/// nothing they were made from has changed, so a still element costs a copy.
struct UiQuadCache {
  /// Quads firstQuad.. of one kind and texture, within `bounds` on the screen.
  struct Run {
    UiBatchKind kind = UiBatchKind::Shapes;
    const CpuImage* texture = nullptr;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    UiRect bounds;
  };
  /// The quads in drawing order, and the runs that cover them.
  std::vector<UiQuad> quads;
  std::vector<Run> runs;

  /// Empties the cache, keeping its storage.
  void Clear();
  /// Appends a quad, starting a new run when kind or texture differ from the last one.
  void Add(const UiQuad& quad, UiBatchKind kind, const CpuImage* texture);
  /// Appends every run to `list` under `clip`.
  void AppendTo(UiDrawList& list, const UiRect* clip) const;
  /// Adds every run to `runs` under `clip`, pointing at this cache's quads (valid until the
  /// cache changes).
  void AppendTo(std::vector<UiElementRun>& runs, const UiRect* clip) const;
};

}  // namespace dw
