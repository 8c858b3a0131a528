/*
 * Packs images into square Rgba8 pages, side by side on horizontal shelves. Add pads the image,
 * offers the block to the pages in order through Place, starts a new page when none has room, then
 * copies the pixels and reports the spot in the slot. Shelves fill from left to right and pages
 * from top to bottom; space once given out is not taken back.
 */
#include "platform/render/image_atlas.h"

#include <algorithm>
#include <cstring>

namespace dw {

ImageAtlas::ImageAtlas(int pageSize, int padding)
    : pageSize_(std::max(pageSize, 1)), padding_(std::max(padding, 0)) {}

void ImageAtlas::Clear() { pages_.clear(); }

const CpuImage* ImageAtlas::page(int index) const {
  return index >= 0 && index < pageCount() ? pages_[size_t(index)].image.get() : nullptr;
}

// A shelf 20 high takes blocks 11 to 20 high: for 11 the limit is 11 + 5 + 4 = 20, for 10 it is
// 19. x and y are set only on success.
bool ImageAtlas::Place(Page& page, int w, int h, int& x, int& y) {
  // The lowest shelf that is tall enough and has room left; shelves much taller than the image
  // are passed over so that small icons do not waste a tall row.
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves)
    if (s.height >= h && s.height <= h + h / 2 + 4 && s.x + w <= pageSize_ &&
        (!best || s.height < best->height))
      best = &s;
  if (!best) {
    if (page.bottom + h > pageSize_) return false;
    page.shelves.push_back({page.bottom, h, 0});
    page.bottom += h;
    best = &page.shelves.back();
  }
  x = best->x;
  y = best->y;
  best->x += w;
  return true;
}

bool ImageAtlas::Add(const CpuImage& image, AtlasSlot& out) {
  if (!image.valid() || image.format != CpuImageFormat::Rgba8) return false;
  // The border counts on both sides: a 32 x 16 image with padding 2 takes a 36 x 20 block.
  const int w = image.width + 2 * padding_, h = image.height + 2 * padding_;
  if (w > pageSize_ || h > pageSize_) return false;
  int x = 0, y = 0;
  Page* target = nullptr;
  for (Page& p : pages_)
    if (Place(p, w, h, x, y)) {
      target = &p;
      break;
    }
  if (!target) {
    pages_.push_back(
        {std::make_shared<CpuImage>(CpuImage::Make(pageSize_, pageSize_, CpuImageFormat::Rgba8)), {}, 0});
    target = &pages_.back();
    if (!Place(*target, w, h, x, y)) return false;
  }
  CpuImage& page = *target->image;
  // Each row of the padded block repeats the image's nearest row and column at the border.
  for (int row = 0; row < h; ++row) {
    // With padding 2, block rows 0, 1 and 2 all read source row 0.
    int srcRow = std::clamp(row - padding_, 0, image.height - 1);
    const uint8_t* src = &image.pixels[size_t(srcRow) * size_t(image.width) * 4];
    uint8_t* dst = &page.pixels[(size_t(y + row) * size_t(pageSize_) + size_t(x)) * 4];
    for (int col = 0; col < padding_; ++col) {
      std::memcpy(dst + size_t(col) * 4, src, 4);
      std::memcpy(dst + size_t(padding_ + image.width + col) * 4, src + size_t(image.width - 1) * 4, 4);
    }
    std::memcpy(dst + size_t(padding_) * 4, src, size_t(image.width) * 4);
  }
  page.MarkChanged();
  const float size = float(pageSize_);
  out.page = target->image;
  // The slot describes the image without its border, so quads do not show the repeated pixels.
  out.x = x + padding_;
  out.y = y + padding_;
  out.width = image.width;
  out.height = image.height;
  out.uvTopLeft = Vec2(float(out.x), float(out.y)) / size;
  out.uvBottomRight = Vec2(float(out.x + out.width), float(out.y + out.height)) / size;
  return true;
}

}  // namespace dw
