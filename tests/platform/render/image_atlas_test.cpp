// The image atlas: images keep their pixels on a shared page, with their edges repeated around
// them, and a page too small for an image refuses it.
#include <gtest/gtest.h>

#include "platform/render/image_atlas.h"

namespace {

/// An image whose every pixel says where it is: red = x, green = y, blue = `tag`.
dw::CpuImage Tagged(int w, int h, uint8_t tag) {
  dw::CpuImage img = dw::CpuImage::Make(w, h, dw::CpuImageFormat::Rgba8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = tag;
      p[3] = 255;
    }
  return img;
}

const uint8_t* PixelAt(const dw::CpuImage& page, int x, int y) {
  return &page.pixels[(size_t(y) * size_t(page.width) + size_t(x)) * 4];
}

TEST(ImageAtlas, ImagesKeepTheirPixelsAndEdgesOnSharedPages) {
  dw::ImageAtlas atlas(64, 2);
  struct Case {
    int w, h;
    uint8_t tag;
  } cases[] = {{10, 6, 1}, {20, 20, 2}, {1, 1, 3}, {30, 8, 4}, {40, 40, 5}, {60, 60, 6}};
  std::vector<dw::AtlasSlot> slots;
  for (const Case& c : cases) {
    dw::AtlasSlot slot;
    ASSERT_TRUE(atlas.Add(Tagged(c.w, c.h, c.tag), slot)) << int(c.tag);
    slots.push_back(slot);
  }
  // Everything up to the 40 x 40 image fits one 64 x 64 page; the 60 x 60 needs a page of its own.
  EXPECT_EQ(atlas.pageCount(), 3);
  EXPECT_EQ(slots[0].page, slots[1].page);
  EXPECT_NE(slots[5].page, slots[0].page);
  for (size_t i = 0; i < slots.size(); ++i) {
    const Case& c = cases[i];
    const dw::AtlasSlot& s = slots[i];
    SCOPED_TRACE(int(c.tag));
    EXPECT_EQ(s.uvTopLeft, dw::Vec2(float(s.x), float(s.y)) / 64.0f);
    EXPECT_EQ(s.uvBottomRight, dw::Vec2(float(s.x + c.w), float(s.y + c.h)) / 64.0f);
    for (int y = -2; y < c.h + 2; ++y)
      for (int x = -2; x < c.w + 2; ++x) {
        const uint8_t* p = PixelAt(*s.page, s.x + x, s.y + y);
        // Inside: the image's own pixel; in the padding: the nearest edge pixel.
        ASSERT_EQ(p[0], uint8_t(std::clamp(x, 0, c.w - 1))) << x << "," << y;
        ASSERT_EQ(p[1], uint8_t(std::clamp(y, 0, c.h - 1))) << x << "," << y;
        ASSERT_EQ(p[2], c.tag) << x << "," << y;
      }
  }
  dw::AtlasSlot slot;
  EXPECT_FALSE(atlas.Add(Tagged(61, 10, 7), slot)) << "wider than a page with its padding";
  EXPECT_FALSE(atlas.Add(dw::CpuImage::Make(4, 4, dw::CpuImageFormat::Alpha8), slot));
  EXPECT_FALSE(atlas.Add(dw::CpuImage{}, slot));
  EXPECT_EQ(slot.page, nullptr);
}

}  // namespace
