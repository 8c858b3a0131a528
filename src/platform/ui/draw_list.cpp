/*
 * Collects textured quads into one flat array and describes them as consecutive ranges: batches in
 * a draw list, runs in a graphic's cache. Both extend the last range while a new quad matches it,
 * so the array's order stays the painter's order. The list picks its batch through Open before the
 * quads go in; the cache replays its runs into a list or hands out pointers to them.
 */
#include "platform/ui/draw_list.h"

namespace dw {

void UiDrawList::Clear() {
  quads.clear();
  batches.clear();
  layers.clear();
  breakBatch_ = false;
}

UiBatch& UiDrawList::Open(UiBatchKind kind, const CpuImage* texture, const UiRect* clip,
                          const UiRect& bounds) {
  // The last batch can grow when its quads end exactly at the end of `quads` and it belongs to the
  // current layer. With a layer starting at batch 3 and 3 batches so far, 3 > 3 fails and a new
  // batch opens.
  bool same = !breakBatch_ && !batches.empty() && batches.back().kind == kind &&
              batches.back().texture == texture && batches.back().clipped == (clip != nullptr) &&
              (!clip || batches.back().clip == *clip) &&
              batches.back().firstQuad + batches.back().quadCount == quads.size() &&
              (layers.empty() || batches.size() > layers.back().firstBatch);
  breakBatch_ = false;
  if (same) {
    UiBatch& b = batches.back();
    b.bounds.min = glm::min(b.bounds.min, bounds.min);
    b.bounds.max = glm::max(b.bounds.max, bounds.max);
    return b;
  }
  UiBatch b;
  b.kind = kind;
  b.texture = texture;
  b.clipped = clip != nullptr;
  if (clip) b.clip = *clip;
  // The range starts at the current end of `quads`, so callers must append their quads after Open,
  // not before.
  b.firstQuad = uint32_t(quads.size());
  b.bounds = bounds;
  batches.push_back(b);
  if (!layers.empty()) ++layers.back().batchCount;
  return batches.back();
}

void UiDrawList::Add(const UiQuad& quad, UiBatchKind kind, const CpuImage* texture, const UiRect* clip) {
  UiRect bounds{glm::min(glm::min(quad.corners[0].position, quad.corners[1].position),
                         glm::min(quad.corners[2].position, quad.corners[3].position)),
                glm::max(glm::max(quad.corners[0].position, quad.corners[1].position),
                         glm::max(quad.corners[2].position, quad.corners[3].position))};
  UiBatch& b = Open(kind, texture, clip, bounds);
  quads.push_back(quad);
  ++b.quadCount;
}

void UiDrawList::AddQuads(const UiQuad* q, size_t count, const UiRect& bounds, UiBatchKind kind,
                          const CpuImage* texture, const UiRect* clip) {
  // Returns before Open, so an empty call leaves no empty batch and a pending BreakBatch stays
  // pending.
  if (count == 0) return;
  UiBatch& b = Open(kind, texture, clip, bounds);
  quads.insert(quads.end(), q, q + count);
  b.quadCount += uint32_t(count);
}

void UiQuadCache::Clear() {
  quads.clear();
  runs.clear();
}

void UiQuadCache::Add(const UiQuad& quad, UiBatchKind kind, const CpuImage* texture) {
  UiRect bounds{glm::min(glm::min(quad.corners[0].position, quad.corners[1].position),
                         glm::min(quad.corners[2].position, quad.corners[3].position)),
                glm::max(glm::max(quad.corners[0].position, quad.corners[1].position),
                         glm::max(quad.corners[2].position, quad.corners[3].position))};
  if (runs.empty() || runs.back().kind != kind || runs.back().texture != texture) {
    // The count starts at 0 because the shared line below adds one: textures A, A, B give runs of
    // (first, count) (0, 2) and (2, 1).
    runs.push_back({kind, texture, uint32_t(quads.size()), 0, bounds});
  } else {
    runs.back().bounds.min = glm::min(runs.back().bounds.min, bounds.min);
    runs.back().bounds.max = glm::max(runs.back().bounds.max, bounds.max);
  }
  quads.push_back(quad);
  ++runs.back().quadCount;
}

void UiQuadCache::AppendTo(UiDrawList& list, const UiRect* clip) const {
  for (const Run& r : runs)
    list.AddQuads(quads.data() + r.firstQuad, r.quadCount, r.bounds, r.kind, r.texture, clip);
}

void UiQuadCache::AppendTo(std::vector<UiElementRun>& out, const UiRect* clip) const {
  for (const Run& r : runs) {
    UiElementRun& e = out.emplace_back();
    e.quads = quads.data() + r.firstQuad;
    e.quadCount = r.quadCount;
    e.kind = r.kind;
    e.texture = r.texture;
    e.clipped = clip != nullptr;
    // The rect is copied, so `clip` need not outlive the call.
    if (clip) e.clip = *clip;
    e.bounds = r.bounds;
  }
}

}  // namespace dw
