#include "platform/ui/internal/ui_batcher.h"

#include <algorithm>

namespace dw {
namespace {

bool SameBatch(const UiBatch& a, const UiBatch& b) {
  return a.kind == b.kind && a.texture == b.texture && a.clipped == b.clipped &&
         (!a.clipped || a.clip == b.clip);
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

uint32_t UiBatcher::KeyOf(const UiBatch& b) {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (SameBatch(keys_[i], b)) return uint32_t(i);
  keys_.push_back(b);
  return uint32_t(keys_.size() - 1);
}

void UiBatcher::Merge(const UiDrawList& in, UiDrawList& out) {
  out.Clear();
  out.screenSize = in.screenSize;
  if (cells_.empty()) cells_.resize(size_t(kCellsX * kCellsY));
  Vec2 screen = glm::max(in.screenSize, Vec2(1.0f));
  cellSize_ = screen / Vec2(float(kCellsX), float(kCellsY));
  if (in.layers.empty()) {
    UiLayer all;
    all.batchCount = uint32_t(in.batches.size());
    MergeLayer(in, all, out);
    out.layers.clear();
    return;
  }
  for (const UiLayer& layer : in.layers) MergeLayer(in, layer, out);
}

void UiBatcher::MergeLayer(const UiDrawList& in, const UiLayer& layer, UiDrawList& out) {
  UiLayer merged = layer;
  merged.firstBatch = uint32_t(out.batches.size());
  merged.batchCount = 0;
  elements_.clear();
  keys_.clear();
  const uint32_t end = std::min<uint32_t>(layer.firstBatch + layer.batchCount, uint32_t(in.batches.size()));
  for (uint32_t b = layer.firstBatch; b < end; ++b) {
    const UiBatch& batch = in.batches[b];
    if (batch.quadCount == 0 || batch.firstQuad + batch.quadCount > in.quads.size()) continue;
    Element e;
    e.batch = b;
    e.key = KeyOf(batch);
    e.bounds = {in.quads[batch.firstQuad].corners[0].position, in.quads[batch.firstQuad].corners[0].position};
    for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q)
      for (const UiVertex& v : in.quads[q].corners) {
        e.bounds.min = glm::min(e.bounds.min, v.position);
        e.bounds.max = glm::max(e.bounds.max, v.position);
      }
    if (batch.clipped) e.bounds = UiRect::Intersect(e.bounds, batch.clip);
    elements_.push_back(e);
  }

  for (uint32_t i = 0; i < elements_.size(); ++i) {
    Element& e = elements_[i];
    if (e.bounds.min.x >= e.bounds.max.x || e.bounds.min.y >= e.bounds.max.y) continue;  // covers nothing
    const int x0 = std::clamp(int(e.bounds.min.x / cellSize_.x), 0, kCellsX - 1);
    const int x1 = std::clamp(int(e.bounds.max.x / cellSize_.x), 0, kCellsX - 1);
    const int y0 = std::clamp(int(e.bounds.min.y / cellSize_.y), 0, kCellsY - 1);
    const int y1 = std::clamp(int(e.bounds.max.y / cellSize_.y), 0, kCellsY - 1);
    uint32_t depth = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (uint32_t j : cells_[size_t(y * kCellsX + x)]) {
          const Element& o = elements_[j];
          uint32_t d = o.depth + (o.key != e.key ? 1u : 0u);
          if (d > depth && Overlap(e.bounds, o.bounds)) depth = d;
        }
    e.depth = depth;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        std::vector<uint32_t>& cell = cells_[size_t(y * kCellsX + x)];
        if (cell.empty()) touched_.push_back(uint32_t(y * kCellsX + x));
        cell.push_back(i);
      }
  }
  for (uint32_t c : touched_) cells_[c].clear();
  touched_.clear();

  order_.resize(elements_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    const Element &ea = elements_[a], &eb = elements_[b];
    if (ea.depth != eb.depth) return ea.depth < eb.depth;
    if (ea.key != eb.key) return ea.key < eb.key;
    return a < b;
  });

  for (uint32_t i : order_) {
    const UiBatch& src = in.batches[elements_[i].batch];
    if (merged.batchCount == 0 || !SameBatch(out.batches.back(), src)) {
      UiBatch b = src;
      b.firstQuad = uint32_t(out.quads.size());
      b.quadCount = 0;
      out.batches.push_back(b);
      ++merged.batchCount;
    }
    out.quads.insert(out.quads.end(), in.quads.begin() + src.firstQuad,
                     in.quads.begin() + src.firstQuad + src.quadCount);
    out.batches.back().quadCount += src.quadCount;
  }
  out.layers.push_back(merged);
}

}  // namespace dw
