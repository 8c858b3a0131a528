#pragma once
// ImageAtlas: packs small RGBA images into shared pages, so that everything drawn from one page
// can go to the GPU in one batch. Images are placed on shelves; each keeps a border of its own
// edge pixels repeated, so that filtering at its edges reads what clamping its own texture would.
// Pages never move or shrink: a packed image keeps its place for the life of the atlas. Images
// bigger than a page are refused and stay on their own texture.

#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/cpu_image.h"

namespace dw {

/// Where a packed image is: its page and its corners' texture coordinates on that page.
struct AtlasSlot {
  std::shared_ptr<CpuImage> page;
  int x = 0, y = 0, width = 0, height = 0;
  /// Texture coordinates of the image's top-left and bottom-right corners on the page.
  Vec2 uvTopLeft{0.0f};
  Vec2 uvBottomRight{1.0f};
};

class ImageAtlas {
 public:
  /// Pages of `pageSize` x `pageSize` Rgba8 pixels; `padding` repeated edge pixels around each image.
  explicit ImageAtlas(int pageSize = 1024, int padding = 2);

  /// Copies `image` (Rgba8) into a page and fills `out`; false, with `out` untouched, when the
  /// image is not valid Rgba8 or does not fit a page with its padding.
  bool Add(const CpuImage& image, AtlasSlot& out);
  /// Forgets every page; images already packed keep theirs alive through their slots.
  void Clear();
  int pageSize() const { return pageSize_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  /// Page `index`, or null past the end.
  const CpuImage* page(int index) const;

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  struct Page {
    std::shared_ptr<CpuImage> image;
    std::vector<Shelf> shelves;
    int bottom = 0;
  };
  bool Place(Page& page, int w, int h, int& x, int& y);

  int pageSize_;
  int padding_;
  std::vector<Page> pages_;
};

}  // namespace dw
