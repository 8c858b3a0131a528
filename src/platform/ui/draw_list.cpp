#include "platform/ui/draw_list.h"

namespace dw {

void UiDrawList::Clear() {
  quads.clear();
  batches.clear();
  layers.clear();
  breakBatch_ = false;
}

void UiDrawList::Add(const UiQuad& quad, UiBatchKind kind, const CpuImage* texture, const UiRect* clip) {
  bool same = !breakBatch_ && !batches.empty() && batches.back().kind == kind &&
              batches.back().texture == texture && batches.back().clipped == (clip != nullptr) &&
              (!clip || batches.back().clip == *clip) &&
              batches.back().firstQuad + batches.back().quadCount == quads.size() &&
              (layers.empty() || batches.size() > layers.back().firstBatch);
  breakBatch_ = false;
  if (!same) {
    UiBatch b;
    b.kind = kind;
    b.texture = texture;
    b.clipped = clip != nullptr;
    if (clip) b.clip = *clip;
    b.firstQuad = uint32_t(quads.size());
    batches.push_back(b);
    if (!layers.empty()) ++layers.back().batchCount;
  }
  quads.push_back(quad);
  ++batches.back().quadCount;
}

}  // namespace dw
