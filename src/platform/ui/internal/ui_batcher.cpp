/*
 * Reorders runs of quads within each layer so that those with the same kind, texture and clip
 * share a batch, while overlapping elements keep their drawing order. MergeLayer gives each run a
 * key for its batch state and a depth for what it covers, sorts by depth and then key, and joins
 * neighbours with equal keys. Each layer's last elements are kept in previous_ so that unchanged
 * ones can skip the overlap search. The other vectors are scratch space reused between calls.
 */
#include "platform/ui/internal/ui_batcher.h"

#include <algorithm>

namespace dw {
namespace {

bool SameBatch(const UiElementRun& a, const UiElementRun& b) {
  return a.kind == b.kind && a.texture == b.texture && a.clipped == b.clipped &&
         (!a.clipped || a.clip == b.clip);
}

// Elements that only share an edge do not overlap, so tiles side by side can stay at one depth.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// The grid column (or row) of screen coordinate `v`; far off the screen is the edge cell.
int Cell(float v, float cellSize, int cells) { return int(std::clamp(v / cellSize, 0.0f, float(cells - 1))); }

}  // namespace

// Keys are numbered by first appearance within a layer. The last key may be left over from the
// layer before, so it is checked against the size first.
uint32_t UiBatcher::KeyOf(const UiElementRun& b) {
  // Neighbours in the tree mostly share a batch: try the last key found first.
  if (lastKey_ < keys_.size() && SameBatch(keys_[lastKey_], b)) return lastKey_;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (SameBatch(keys_[i], b)) return lastKey_ = uint32_t(i);
  lastKey_ = uint32_t(keys_.size());
  keys_.push_back(b);
  return uint32_t(keys_.size() - 1);
}

// Wraps each batch as a run and merges those. The runs point into the quads of the input, and the
// output is cleared at the start, so the two must be different lists.
void UiBatcher::Merge(const UiDrawList& in, UiDrawList& out) {
  listRuns_.clear();
  for (const UiBatch& b : in.batches) {
    UiElementRun& r = listRuns_.emplace_back();
    // A batch past the end of the quads is left out, as the renderer leaves it out.
    bool whole = b.firstQuad + b.quadCount <= in.quads.size();
    r.quads = whole ? in.quads.data() + b.firstQuad : nullptr;
    r.quadCount = whole ? b.quadCount : 0;
    r.kind = b.kind;
    r.texture = b.texture;
    r.clipped = b.clipped;
    r.clip = b.clip;
    r.bounds = b.bounds;
  }
  listLayers_.assign(in.layers.begin(), in.layers.end());
  // A list without layers is treated as one layer over everything, which is taken out of the
  // result again below.
  if (listLayers_.empty()) {
    UiLayer all;
    all.batchCount = uint32_t(listRuns_.size());
    listLayers_.push_back(all);
  }
  Merge(listRuns_, listLayers_, in.screenSize, out);
  if (in.layers.empty()) out.layers.clear();
}

void UiBatcher::Merge(const std::vector<UiElementRun>& runs, const std::vector<UiLayer>& layers,
                      Vec2 screenSize, UiDrawList& out) {
  out.Clear();
  out.screenSize = screenSize;
  if (cells_.empty()) cells_.resize(size_t(kCellsX * kCellsY));
  // The minimum of 1 keeps the cell size above zero for an empty screen.
  cellSize_ = glm::max(screenSize, Vec2(1.0f)) / Vec2(float(kCellsX), float(kCellsY));
  for (size_t i = 0; i < layers.size(); ++i) MergeLayer(runs, layers[i], i, out);
}

void UiBatcher::MergeLayer(const std::vector<UiElementRun>& runs, const UiLayer& layer, size_t layerIndex,
                           UiDrawList& out) {
  UiLayer merged = layer;
  merged.firstBatch = uint32_t(out.batches.size());
  merged.batchCount = 0;
  elements_.clear();
  keys_.clear();
  const uint32_t end = std::min<uint32_t>(layer.firstBatch + layer.batchCount, uint32_t(runs.size()));
  for (uint32_t b = layer.firstBatch; b < end; ++b) {
    const UiElementRun& run = runs[b];
    if (run.quadCount == 0 || !run.quads) continue;
    Element& e = elements_.emplace_back();
    e.run = b;
    e.key = KeyOf(run);
    // Only the visible part counts for overlap, so content scrolled out of its clip does not push
    // others deeper.
    e.bounds = run.clipped ? UiRect::Intersect(run.bounds, run.clip) : run.bounds;
  }

  // Elements placed as in the last frame, after elements that were, keep their depth: a still
  // screen costs one comparison per element.
  if (previous_.size() <= layerIndex) previous_.resize(layerIndex + 1);
  std::vector<Element>& previous = previous_[layerIndex];
  size_t same = 0;
  // Depth depends on all earlier elements, so reuse stops at the first difference. It depends only
  // on which keys are equal, not on what they stand for, so comparing key numbers is enough.
  while (same < elements_.size() && same < previous.size() && elements_[same].key == previous[same].key &&
         elements_[same].bounds == previous[same].bounds) {
    elements_[same].depth = previous[same].depth;
    ++same;
  }
  // With 160 elements this path is taken for up to 10 from the first change on.
  if (same < elements_.size() && (elements_.size() - same) * 16 <= elements_.size()) {
    // A few elements changed at the end (a moving knob): checking them against all the others
    // costs less than filling the grid.
    for (size_t i = same; i < elements_.size(); ++i) {
      Element& e = elements_[i];
      uint32_t depth = 0;
      for (size_t j = 0; j < i; ++j) {
        const Element& o = elements_[j];
        // An element may share the depth of what it covers if both have the same key; otherwise it
        // goes one deeper. A panel at depth 0 puts the text on it at 1 and another panel over that
        // text at 2, while a panel elsewhere stays at 0 and joins the first.
        uint32_t d = o.depth + (o.key != e.key ? 1u : 0u);
        if (d > depth && Overlap(e.bounds, o.bounds)) depth = d;
      }
      e.depth = depth;
    }
  } else if (same < elements_.size()) {
    // Starts at 0 although the first elements keep their depth: they must be in the grid for the
    // changed ones to meet them.
    for (uint32_t i = 0; i < elements_.size(); ++i) {
      Element& e = elements_[i];
      // Empty, inverted or not-a-number bounds cover nothing.
      if (!(e.bounds.min.x < e.bounds.max.x && e.bounds.min.y < e.bounds.max.y)) continue;
      const int x0 = Cell(e.bounds.min.x, cellSize_.x, kCellsX),
                x1 = Cell(e.bounds.max.x, cellSize_.x, kCellsX);
      const int y0 = Cell(e.bounds.min.y, cellSize_.y, kCellsY),
                y1 = Cell(e.bounds.max.y, cellSize_.y, kCellsY);
      if (i >= same) {
        uint32_t depth = 0;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x)
            for (const Entry& o : cells_[size_t(y * kCellsX + x)]) {
              uint32_t d = o.depth + (o.key != e.key ? 1u : 0u);
              if (d > depth && Overlap(e.bounds, o.bounds)) depth = d;
            }
        e.depth = depth;
      }
      // Added after the search, because the entry stores the depth just found.
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          std::vector<Entry>& cell = cells_[size_t(y * kCellsX + x)];
          if (cell.empty()) touched_.push_back(uint32_t(y * kCellsX + x));
          cell.push_back({e.bounds, e.key, e.depth});
        }
    }
    // Clears just the cells that were used, leaving the grid empty for the next layer.
    for (uint32_t c : touched_) cells_[c].clear();
    touched_.clear();
  }
  previous.assign(elements_.begin(), elements_.end());

  // Counting sort by depth, then key; tree order stays within each group.
  uint32_t maxDepth = 0;
  for (const Element& e : elements_) maxDepth = std::max(maxDepth, e.depth);
  const size_t groups = size_t(maxDepth + 1) * keys_.size();
  starts_.assign(groups + 1, 0);
  // Counts go one slot ahead, so that after the running sum each group's slot holds its first
  // position in order_. With two keys, depth 1 and key 0 form group 2.
  for (const Element& e : elements_) ++starts_[size_t(e.depth) * keys_.size() + e.key + 1];
  for (size_t g = 1; g <= groups; ++g) starts_[g] += starts_[g - 1];
  order_.resize(elements_.size());
  for (uint32_t i = 0; i < elements_.size(); ++i)
    order_[starts_[size_t(elements_[i].depth) * keys_.size() + elements_[i].key]++] = i;

  size_t quads = 0;
  for (const Element& e : elements_) quads += runs[e.run].quadCount;
  out.quads.reserve(out.quads.size() + quads);
  uint32_t lastKey = 0;
  for (uint32_t i : order_) {
    const UiElementRun& src = runs[elements_[i].run];
    // Only a change of key opens a batch, so the last group of one depth can run on into the first
    // group of the next.
    if (merged.batchCount == 0 || elements_[i].key != lastKey) {
      lastKey = elements_[i].key;
      UiBatch b;
      b.kind = src.kind;
      b.texture = src.texture;
      b.clipped = src.clipped;
      b.clip = src.clip;
      b.firstQuad = uint32_t(out.quads.size());
      b.bounds = src.bounds;
      out.batches.push_back(b);
      ++merged.batchCount;
    }
    out.quads.insert(out.quads.end(), src.quads, src.quads + src.quadCount);
    UiBatch& last = out.batches.back();
    last.quadCount += src.quadCount;
    last.bounds.min = glm::min(last.bounds.min, src.bounds.min);
    last.bounds.max = glm::max(last.bounds.max, src.bounds.max);
  }
  // Added even when it has no batches, so the output has the same layers in the same order as the
  // input.
  out.layers.push_back(merged);
}

}  // namespace dw
