// The font service: the CJK face, glyphs rasterised once per face, size and outline, and 3D text
// lines composed from those glyphs.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine_fixture.h"
#include "platform/render/font.h"
#include "platform/render/text_mesh.h"

namespace {

// The tests of the default face need this font installed at exactly this path.
constexpr const char* kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

/// Sum of the alpha bytes of a texture.
long Coverage(const dw::Texture& t) {
  // Pixels are four bytes each with alpha last, so the sum starts at index 3 and moves on by 4.
  long sum = 0;
  const dw::CpuImage& image = t.image();
  for (size_t i = 3; i < image.pixels.size(); i += 4) sum += image.pixels[i];
  return sum;
}

/// Sum of the atlas coverage under a glyph.
long Coverage(const dw::GlyphRaster& g) {
  // A glyph without a page counts as no coverage. Atlas pages hold one byte per pixel, so rows are
  // found with the page's present width, which changes when the page grows.
  const dw::CpuImage* page = dw::Fonts::Page(g.page);
  if (!page) return 0;
  long sum = 0;
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x)
      sum += page->pixels[size_t(y) * size_t(page->width) + size_t(x)];
  return sum;
}

TEST(Fonts, TheDefaultFaceIsTheInstalledCjkFontAndCoversTheSubtitles) {
  const dw::FontFace& face = dw::Fonts::DefaultFace();
  EXPECT_EQ(face, (dw::FontFace{kWqyMicroHei, 0}));
  int id = dw::Fonts::Face("");
  ASSERT_GE(id, 0);
  ASSERT_NE(dw::Fonts::FaceFile(id), nullptr);
  EXPECT_EQ(*dw::Fonts::FaceFile(id), face);
  // An unknown id gives null instead of reading past the list of faces.
  EXPECT_EQ(dw::Fonts::FaceFile(id + 1000), nullptr);
  for (char32_t cp : std::u32string_view(U"我们必须找到钥匙，快点！")) {
    const dw::GlyphRaster& g = dw::Fonts::Glyph(id, 32, 0, cp);
    EXPECT_GE(g.page, 0) << uint32_t(cp);
    EXPECT_GT(Coverage(g), 0) << uint32_t(cp);
  }
}

TEST(Fonts, AGlyphIsRasterisedOncePerFaceSizeAndOutline) {
  int face = dw::Fonts::Face("");
  ASSERT_GE(face, 0);
  // The counter is shared by the whole process and other tests add to it, so only differences from
  // a value taken just before are compared.
  uint64_t start = dw::Fonts::RasterizedGlyphCount();
  // No other test here draws size 37, so this call must really rasterise. Using the same glyph,
  // size and outline in an earlier test would break the count below.
  const dw::GlyphRaster& first = dw::Fonts::Glyph(face, 37, 0, U'鬼');
  ASSERT_GE(first.page, 0);
  ASSERT_EQ(dw::Fonts::RasterizedGlyphCount(), start + 1);
  uint64_t pageVersion = dw::Fonts::Page(first.page)->version;

  // The same address, not just an equal glyph: callers may keep the reference while further glyphs
  // are added, as this test does with first.
  EXPECT_EQ(&dw::Fonts::Glyph(face, 37, 0, U'鬼'), &first);
  EXPECT_EQ(dw::Fonts::RasterizedGlyphCount(), start + 1) << "a cached glyph is not drawn again";
  // An unchanged version shows that a cached lookup does not touch the page.
  EXPECT_EQ(dw::Fonts::Page(first.page)->version, pageVersion);

  struct Case {
    int size, outline;
  } others[] = {{44, 0}, {37, 2}};
  for (const Case& c : others) {
    uint64_t before = dw::Fonts::RasterizedGlyphCount();
    const dw::GlyphRaster& other = dw::Fonts::Glyph(face, c.size, c.outline, U'鬼');
    EXPECT_NE(&other, &first) << c.size << "/" << c.outline;
    EXPECT_GT(other.width, first.width) << c.size << "/" << c.outline;
    EXPECT_EQ(dw::Fonts::RasterizedGlyphCount(), before + 1) << c.size << "/" << c.outline;
  }
}

TEST(Fonts, PagesGrowUnderTheirGlyphsAndOneFontServesEverySize) {
  int face = dw::Fonts::Face("");
  ASSERT_GE(face, 0);
  const dw::GlyphRaster& small = dw::Fonts::Glyph(face, 19, 0, U'门');
  ASSERT_GE(small.page, 0);
  const dw::CpuImage* page = dw::Fonts::Page(small.page);
  // The id and width are copied as values, because the page changes below and is fetched anew
  // before the comparison.
  const uint64_t id = page->id;
  const int width = page->width;
  std::vector<uint8_t> pixels;
  for (int y = small.y; y < small.y + small.height; ++y)
    for (int x = small.x; x < small.x + small.width; ++x)
      pixels.push_back(page->pixels[size_t(y) * size_t(page->width) + size_t(x)]);

  // Large glyphs fill the page until it grows (or a new page starts).
  for (char32_t cp : std::u32string_view(U"一二三四五六七八九十百千万亿"))
    EXPECT_GE(dw::Fonts::Glyph(face, 150, 0, cp).page, 0) << uint32_t(cp);
  page = dw::Fonts::Page(small.page);
  EXPECT_EQ(page->id, id);
  // The glyphs went to the last page, the one holding the small glyph; below full size it grew.
  if (width < 1024) {
    EXPECT_GT(page->width, width);
  }
  // Reads the same rectangle again, now with the new page width. The small glyph must have kept
  // both its place and its bytes.
  std::vector<uint8_t> after;
  for (int y = small.y; y < small.y + small.height; ++y)
    for (int x = small.x; x < small.x + small.width; ++x)
      after.push_back(page->pixels[size_t(y) * size_t(page->width) + size_t(x)]);
  EXPECT_EQ(after, pixels) << "a glyph keeps its pixels when its page grows";

  // Full-width characters advance by about their pixel size, whichever size was asked last.
  struct Case {
    int size;
    char32_t cp;
  } cases[] = {{150, U'中'}, {19, U'中'}, {88, U'文'}, {19, U'文'}, {150, U'文'}};
  // The sizes alternate on purpose. If the size last asked for stuck to the shared font, 19 after
  // 150 would give an advance near 150 instead of 19, give or take 2.85.
  for (const Case& c : cases) {
    float advance = dw::Fonts::Advance(face, c.size, c.cp);
    EXPECT_NEAR(advance, float(c.size), float(c.size) * 0.15f) << c.size << " " << uint32_t(c.cp);
    EXPECT_NEAR(dw::Fonts::Metrics(face, c.size).lineSkip, float(c.size) * 1.2f, float(c.size) * 0.4f)
        << c.size;
  }
}

TEST(Fonts, A3dTextLineIsComposedWholeFromTheCachedGlyphs) {
  int face = dw::Fonts::Face("");
  ASSERT_GE(face, 0);
  long glyphs = 0;
  float advance = 0.0f;
  for (char32_t cp : std::u32string_view(U"小心怪物")) {
    // Also draws the four glyphs into the cache at size 41, so that composing the line afterwards
    // adds nothing to the count.
    glyphs += Coverage(dw::Fonts::Glyph(face, 41, 0, cp));
    advance += dw::Fonts::Advance(face, 41, cp);
  }
  // Without ink on either side the coverage comparison below would hold as 0 == 0 and prove
  // nothing.
  ASSERT_GT(glyphs, 0);
  uint64_t before = dw::Fonts::RasterizedGlyphCount();
  dw::TexturePtr t = dw::Fonts::Rasterize("小心怪物", 41, dw::TextAlignment::Left);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(dw::Fonts::RasterizedGlyphCount(), before);
  EXPECT_EQ(Coverage(*t), glyphs) << "every glyph is copied whole, none cut at the edges";
  EXPECT_NEAR(float(t->width()), advance, 2.0f);
  EXPECT_EQ(t->height(), int(dw::Fonts::Metrics(face, 41).lineSkip));
  EXPECT_EQ(t->GetPixel(0, 0).r, 1.0f);  // white, tinted when drawn
}

TEST(Fonts, TheLinesOfA3dTextAlignInsideTheWidestLine) {
  // The first line has one glyph and the widest has two, so half of the width is free: none of it
  // lies to the left when aligned left, a quarter when centred, the full half when aligned right.
  struct Case {
    dw::TextAlignment alignment;
    float firstInk;  // left edge of the short first line, as a fraction of the width
  } cases[] = {
      {dw::TextAlignment::Left, 0.0f}, {dw::TextAlignment::Center, 0.25f}, {dw::TextAlignment::Right, 0.5f}};
  for (const Case& c : cases) {
    dw::TexturePtr t = dw::Fonts::Rasterize("门\n门门", 40, c.alignment);
    ASSERT_NE(t, nullptr);
    // Starts at the full width, so a texture without ink gives a fraction of 1.0 and fails in each
    // case.
    int left = t->width();
    // Only the upper half is searched. The second line fills the width and would put ink near the
    // left edge for every alignment.
    for (int y = 0; y < t->height() / 2; ++y)
      for (int x = 0; x < t->width(); ++x)
        if (t->GetPixel(x, y).a > 0.0f) left = std::min(left, x);
    EXPECT_NEAR(float(left) / float(t->width()), c.firstInk, 0.06f) << int(c.alignment);
  }
}

using FontNameTest = dwtest::EngineTest;

TEST_F(FontNameTest, A3dTextNamesFontFilesInTheFontFoldersAndBadNamesAreReportedOnce) {
  dw::Fonts::SetSearchPaths({"/usr/share/fonts/truetype/wqy"});
  EXPECT_EQ(dw::Fonts::Face("wqy-microhei.ttc"), dw::Fonts::Face("")) << "one file, one face";
  // Runs twice, and Measure asks for the missing file as well, so the single log entry expected
  // below stands for four requests.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dw::Fonts::Rasterize("门", 32, dw::TextAlignment::Left, "no-such-font.ttf"), nullptr);
    // This path leads to a font that exists, but it climbs out of the search folder and must be
    // refused for that alone.
    EXPECT_EQ(dw::Fonts::Rasterize("门", 32, dw::TextAlignment::Left, "../wqy/wqy-microhei.ttc"), nullptr);
    EXPECT_EQ(dw::Fonts::Measure("门", 32, "no-such-font.ttf"), dw::Vec2(0.0f));
  }
  // Search paths are static and outlast the test, so the folder set above is replaced before it
  // can affect later ones.
  dw::Fonts::SetSearchPaths({"content/fonts"});
  EXPECT_EQ(log.Count("no-such-font.ttf\": no such file"), 1);
  EXPECT_EQ(log.Count("must stay inside"), 1);
}

}  // namespace
