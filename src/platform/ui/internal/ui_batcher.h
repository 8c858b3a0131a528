#pragma once
// UiBatcher: reorders the UI's draw list so that elements sharing a texture, kind and clip draw
// in one batch wherever the picture stays the same. Each element (one graphic's quads) gets a
// depth: the highest depth of the earlier elements it overlaps on screen, plus one where their
// batches differ. Drawing by depth, then by batch, then in tree order changes nothing a player
// sees: two elements swap only when they do not overlap. A grid over the screen keeps the
// overlap search to the neighbours of each element, and elements that sit as they did in the
// last frame keep their depth. Storage is kept between frames.

#include <cstdint>
#include <vector>

#include "platform/ui/draw_list.h"

namespace dw {

class UiBatcher {
 public:
  /// Writes `elements` into `out` reordered as above; each batch of `elements` is one element
  /// (the event system starts a batch for every graphic). Layers keep their order.
  void Merge(const UiDrawList& elements, UiDrawList& out);
  /// The same for runs of quads kept elsewhere: each layer's firstBatch and batchCount name
  /// its runs. `out` gets every run's quads, once.
  void Merge(const std::vector<UiElementRun>& runs, const std::vector<UiLayer>& layers, Vec2 screenSize,
             UiDrawList& out);

 private:
  struct Element {
    UiRect bounds;
    uint32_t run = 0;
    uint32_t key = 0;
    uint32_t depth = 0;
  };
  // What a grid cell knows of an element that covers it.
  struct Entry {
    UiRect bounds;
    uint32_t key = 0;
    uint32_t depth = 0;
  };
  void MergeLayer(const std::vector<UiElementRun>& runs, const UiLayer& layer, size_t layerIndex,
                  UiDrawList& out);
  uint32_t KeyOf(const UiElementRun& r);

  static constexpr int kCellsX = 32, kCellsY = 18;
  std::vector<Element> elements_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> starts_;
  std::vector<UiElementRun> keys_;
  std::vector<UiElementRun> listRuns_;
  std::vector<UiLayer> listLayers_;
  uint32_t lastKey_ = 0;
  std::vector<std::vector<Entry>> cells_;
  // Each layer's elements of the last frame.
  std::vector<std::vector<Element>> previous_;
  std::vector<uint32_t> touched_;
  Vec2 cellSize_{1.0f};
};

}  // namespace dw
