// Texts: UTF-8 with Chinese, wrapping, alignment, effects and the glyph cache.
#include "platform/ui/text.h"
#include "platform/render/font.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/draw_list.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

std::vector<uint32_t> Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  dw::DecodeUtf8(s, out);
  return out;
}

// Gives each test its own canvas, on which MakeText puts labels; tests then read the layout
// directly or build a draw list through the fixture's ui.
class TextTest : public UiTest {
 protected:
  TextTest() { canvas = MakeCanvas(); }
  // The width of `size` is the width at which lines wrap. The label belongs to its game object, so
  // the returned pointer must not be deleted or used after that object is destroyed.
  dw::Text* MakeText(const std::string& s, Vec2 size, int fontSize = 32) {
    auto* t = Box("Label", canvas, {0, 0}, size)->gameObject()->AddComponent<dw::Text>();
    t->text = s;
    t->fontSize = fontSize;
    return t;
  }
  /// The code points of one line.
  static std::vector<uint32_t> Line(const dw::TextLayout& l, const dw::TextLine& line) {
    // A line holds no text itself, only a range of indices into the layout's shared glyph array.
    std::vector<uint32_t> out;
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
      out.push_back(l.glyphs[size_t(i)].codepoint);
    return out;
  }
  dw::Canvas* canvas = nullptr;
};

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  // Each malformed byte gives its own U+FFFD, so the three bytes of a surrogate give three. The
  // last literal is split because `b` is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  struct Case {
    std::string bytes;
    std::vector<uint32_t> codepoints;
  } cases[] = {
      {"A中", {'A', 0x4E2D}},
      {"\xF0\x9F\x99\x82", {0x1F642}},
      {"\xE4\xB8", {0xFFFD, 0xFFFD}},              // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codepoints(c.bytes), c.codepoints) << c.bytes;
}

TEST_F(TextTest, TheDefaultFontIsTheSystemCjkFont) {
  EXPECT_FALSE(dw::Fonts::DefaultFontPath().empty());
  dw::Text* t = MakeText("哈...可以用这架无人机到达高空", {2000, 100});
  EXPECT_TRUE(t->layout().hasFont);
  EXPECT_EQ(t->layout().lines.size(), 1u);
  // The text has 13 Chinese characters, about 416 units at size 32, so the bound of 320 leaves
  // room for a somewhat narrower font.
  EXPECT_GT(t->preferredWidth(), 32.0f * 10);  // ten full-width characters at least
}

// A sign in the world and a subtitle with the same words: both resolve the same face, and the
// sign's line is made of the glyphs the subtitle already rasterised.
TEST_F(TextTest, A3dTextAndAUiTextShareOneFaceAndItsGlyphs) {
  canvas->scaleMode = dw::CanvasScaleMode::ConstantPixelSize;  // glyph pixels = font size
  dw::Text* subtitle = MakeText("小心怪物", {2000, 200}, 52);
  auto* sign = engine().CreateObject("Sign")->AddComponent<dw::TextMesh>();
  sign->text = subtitle->text;
  // Glyphs are looked up by face, size and code point, so a different size here would make the
  // sign rasterise its own.
  sign->fontSize = subtitle->fontSize;

  const dw::FontFace* uiFace = dw::Fonts::FaceFile(dw::Fonts::Face(subtitle->font));
  const dw::FontFace* worldFace = dw::Fonts::FaceFile(dw::Fonts::Face(sign->font));
  ASSERT_NE(uiFace, nullptr);
  ASSERT_NE(worldFace, nullptr);
  EXPECT_EQ(*uiFace, *worldFace);
  EXPECT_EQ(*uiFace, dw::Fonts::DefaultFace());

  dw::UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 4u);
  // The glyph cache can hold several pages and the test does not know which one was used, so a
  // match with one of them is enough.
  bool fromTheAtlas = false;
  for (int p = 0; p < dw::Fonts::PageCount(); ++p)
    fromTheAtlas |= list.batches[0].texture == dw::Fonts::Page(p);
  EXPECT_TRUE(fromTheAtlas);

  // Must be read after BuildDrawList, which has rasterised the subtitle's glyphs by then; the
  // sign's line may add none to the count.
  uint64_t rasterized = dw::Fonts::RasterizedGlyphCount();
  dw::TexturePtr line = dw::Fonts::Rasterize(sign->text, sign->fontSize, sign->alignment, sign->font);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(dw::Fonts::RasterizedGlyphCount(), rasterized) << "the sign reuses the subtitle's glyphs";
  // Guards against a blank image passing the checks above: more than a twentieth of the pixels
  // must be mostly opaque, so over 600 in an image of 200 by 60.
  int inked = 0;
  for (int y = 0; y < line->height(); ++y)
    for (int x = 0; x < line->width(); ++x) inked += line->GetPixel(x, y).a > 0.5f;
  EXPECT_GT(inked, line->width() * line->height() / 20);
}

TEST_F(TextTest, ChineseWrapsBetweenCharactersButNeverBeforeClosingPunctuation) {
  const std::string s = "我们必须找到钥匙，然后打开那扇门，快点！";
  // Eight full-width characters fit, with 4 units to spare. The ninth is a comma, so plain filling
  // would start the second line with it; instead the character before it has to move down too. The
  // same plain filling would put the second comma at the start of line three.
  dw::Text* t = MakeText(s, {32 * 8 + 4, 400});
  const dw::TextLayout& l = t->layout();
  ASSERT_GE(l.lines.size(), 3u);
  std::vector<uint32_t> all;
  for (const dw::TextLine& line : l.lines) {
    EXPECT_LE(line.width, 32 * 8 + 4 + 0.01f);
    std::vector<uint32_t> cps = Line(l, line);
    ASSERT_FALSE(cps.empty());
    EXPECT_NE(cps.front(), U'，');
    EXPECT_NE(cps.front(), U'！');
    all.insert(all.end(), cps.begin(), cps.end());
  }
  EXPECT_EQ(all, Codepoints(s));  // nothing lost or doubled
}

TEST_F(TextTest, LatinWrapsAtSpacesAndSplitsWordsLongerThanALine) {
  // Empty `lines` means that the break positions depend on the font and only width, count and
  // content are checked. The empty text is different: it expects one line with nothing in it.
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"open the door now", 150, {"open the", "door now"}},
      {"AAAAAAAAAAAAAAAAAAAAAAAA", 150, {}},  // split somewhere; checked by width below
      {"one\ntwo", 1000, {"one", "two"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    dw::Text* t = MakeText(c.text, {c.width, 400}, 24);
    const dw::TextLayout& l = t->layout();
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      std::string line;
      // The narrowing to char loses nothing, as these cases are all ASCII.
      for (uint32_t cp : Line(l, l.lines[i])) line += char(cp);
      // Equal counts keep c.lines[i] in range; a differing count is reported after the loop.
      if (!c.lines.empty() && c.lines.size() == l.lines.size()) {
        EXPECT_EQ(line, c.lines[i]) << c.text;
      }
      EXPECT_LE(l.lines[i].width, c.width + 0.01f) << c.text;
      // The space at a break belongs to neither line. substr(0, 1) also accepts an empty line,
      // where indexing the first character would not be meaningful.
      if (i > 0) {
        EXPECT_NE(line.substr(0, 1), " ") << c.text;
      }
      joined += line;
    }
    if (c.lines.empty()) {
      EXPECT_GT(l.lines.size(), 1u) << c.text;
      // Splitting a long word may neither drop a letter nor add a hyphen.
      EXPECT_EQ(joined, c.text);
    } else {
      EXPECT_EQ(l.lines.size(), c.lines.size()) << c.text;
    }
    // Removes the case's label, so that labels do not pile up on the shared canvas.
    engine().Destroy(t->gameObject());
    Step();
  }
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
  dw::Text* t = MakeText("OK", {400, 200}, 40);
  dw::FontMetrics m = dw::Fonts::Metrics(dw::Fonts::Face(""), 40);
  ASSERT_GT(m.ascent, 0.0f);
  struct Case {
    dw::TextAnchor anchor;
    float left;      // of the line, in the rect's space (x from -200 to 200)
    float baseline;  // y from -100 to 100
  };
  float w = t->layout().lines[0].width;
  // The descent is negative, so subtracting it adds the part below the baseline. With ascent 35
  // and descent -10, h is 45 and the three baselines are 100 - 35 = 65, 22.5 - 35 = -12.5 and -100
  // + 10 = -90.
  float h = m.ascent - m.descent;
  Case cases[] = {
      {dw::TextAnchor::UpperLeft, -200, 100 - m.ascent},
      {dw::TextAnchor::MiddleCenter, -w / 2, h / 2 - m.ascent},
      {dw::TextAnchor::LowerRight, 200 - w, -100 - m.descent},
  };
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    // Fetched again after each change of alignment, so the layout has to notice the new value by
    // itself.
    const dw::TextLayout& l = t->layout();
    EXPECT_NEAR(l.glyphs[0].pen.x, c.left, 1e-3f) << int(c.anchor);
    EXPECT_NEAR(l.glyphs[0].pen.y, c.baseline, 1e-3f) << int(c.anchor);
  }
}

TEST_F(TextTest, LayoutKeepsToCanvasUnitsWhileGlyphsFollowTheScreen) {
  dw::Text* t = MakeText("可以用这架无人机到达高空", {200, 300});
  size_t lines = t->layout().lines.size();
  dw::UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_FALSE(list.quads.empty());
  EXPECT_EQ(list.batches[0].kind, dw::UiBatchKind::Glyphs);
  EXPECT_EQ(list.batches[0].texture->format, dw::CpuImageFormat::Alpha8);
  // Corner 0 is the bottom left and corner 1 the top left, so this is the first glyph's height in
  // screen pixels.
  float height1080 = list.quads[0].corners[1].position.y - list.quads[0].corners[0].position.y;
  // The version tells whether the page's pixels were written again; a second build with nothing
  // changed must leave it alone.
  uint64_t version = list.batches[0].texture->version;
  ui->BuildDrawList(list);
  EXPECT_EQ(list.batches[0].texture->version, version) << "cached glyphs are not drawn again";

  ui->SetScreenSize({3840, 2160});
  EXPECT_EQ(t->layout().lines.size(), lines);
  ui->BuildDrawList(list);
  float height2160 = list.quads[0].corners[1].position.y - list.quads[0].corners[0].position.y;
  // Glyph boxes are whole pixels, so a glyph rasterised at twice the size need not be exactly
  // twice as high: 27 may become 53 or 55.
  EXPECT_NEAR(height2160, height1080 * 2, 2.0f);
  dw::UiRect area = t->rectTransform()->screenRect();
  for (const dw::UiQuad& q : list.quads)
    for (const dw::UiVertex& v : q.corners) {
      // The glyphs now come from a larger raster but must still fit the label's rect on the new
      // screen; 4 pixels allow for ink that overhangs the edges.
      EXPECT_GE(v.position.x, area.min.x - 4);
      EXPECT_LE(v.position.x, area.max.x + 4);
    }
}

TEST_F(TextTest, OutlineAndShadowDrawUnderTheText) {
  dw::Text* t = MakeText("门", {200, 100});
  t->color = dw::Color::White();
  t->effectColor = dw::Color::Black();
  // A single character makes one quad, so the counts show directly that an effect adds one quad
  // per glyph.
  struct Case {
    dw::TextEffect effect;
    size_t quads;
  } cases[] = {{dw::TextEffect::None, 1}, {dw::TextEffect::Shadow, 2}, {dw::TextEffect::Outline, 2}};
  dw::UiDrawList list;
  for (const Case& c : cases) {
    t->effect = c.effect;
    t->effectDistance = {3, -3};
    ui->BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), c.quads) << int(c.effect);
    // Later quads draw over earlier ones, so the text itself has to come last.
    EXPECT_EQ(list.quads.back().color, dw::Color::White());
    // Without an effect there is one quad, and quads[1] below would be out of range.
    if (c.effect == dw::TextEffect::None) continue;
    EXPECT_EQ(list.quads[0].color, dw::Color::Black());
    Vec2 under = list.quads[0].corners[0].position, over = list.quads[1].corners[0].position;
    if (c.effect == dw::TextEffect::Shadow) {
      // The y axis points up, so (3, -3) moves the shadow right and down.
      EXPECT_EQ(under - over, Vec2(3, -3));
    } else {
      EXPECT_LT(under.x, over.x);  // the outline is wider
    }
  }
}

// A HUD counter drawn once and then left alone must still show after later texts have grown its
// atlas page: growing keeps each glyph's pixels but moves its texture coordinates.
TEST_F(TextTest, AnUnchangedTextStillSamplesItsGlyphAfterItsPageGrows) {
  // With one canvas unit per pixel the label uses the raster of size 97, the same one that the
  // Glyph calls below ask for.
  canvas->scaleMode = dw::CanvasScaleMode::ConstantPixelSize;
  dw::Text* counter = MakeText("7", {200, 200}, 97);
  dw::UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);

  // Other texts rasterise glyphs until the counter's page grows.
  const dw::GlyphRaster& seven = dw::Fonts::Glyph(dw::Fonts::Face(counter->font), 97, 0, '7');
  // The loop watches the width through this pointer, so it relies on the page growing in place, as
  // the same image object.
  const dw::CpuImage* page = dw::Fonts::Page(seven.page);
  ASSERT_NE(page, nullptr);
  const int widthBefore = page->width;
  // Each new character takes atlas space until the width changes. The cap of 4000 ends the loop if
  // the page never grows, and the assertion after it reports that.
  for (uint32_t cp = 0x4E00; page->width == widthBefore && cp < 0x4E00 + 4000; ++cp)
    (void)dw::Fonts::Glyph(dw::Fonts::Face(counter->font), 97, 0, cp);
  ASSERT_GT(page->width, widthBefore) << "the page never grew";

  // Nothing on the counter has changed since the first build, so the text must find out by itself
  // that its kept coordinates are stale.
  ui->BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);
  // Atlas rows count downwards, so the top left corner has the smaller v. A glyph at x 10 has u
  // 10/512 on a page 512 wide but 10/1024 once the width doubles; the old value would sample
  // elsewhere.
  const Vec2 topLeft = list.quads[0].corners[1].uv, bottomRight = list.quads[0].corners[3].uv;
  EXPECT_FLOAT_EQ(topLeft.x, float(seven.x) / float(page->width));
  EXPECT_FLOAT_EQ(topLeft.y, float(seven.y) / float(page->height));
  EXPECT_FLOAT_EQ(bottomRight.x, float(seven.x + seven.width) / float(page->width));
  EXPECT_FLOAT_EQ(bottomRight.y, float(seven.y + seven.height) / float(page->height));
}

TEST_F(TextTest, AMissingFontFileIsReportedOnceAndDrawsNothing) {
  dw::Text* t = MakeText("hello", {200, 100});
  t->font = "no-such-font.ttf";
  EXPECT_FALSE(t->layout().hasFont);
  // A new font name must make the text look for its font again; this one fails for another reason
  // and so logs another message.
  t->font = "../../etc/fonts.ttf";
  EXPECT_FALSE(t->layout().hasFont);
  dw::UiDrawList list;
  ui->BuildDrawList(list);
  EXPECT_TRUE(list.quads.empty());
  // The layout and the draw list both need the font, yet each bad name may add only one line to
  // the log.
  EXPECT_EQ(log.Count("no such file"), 1);
  EXPECT_EQ(log.Count("must stay inside"), 1);
}

}  // namespace
}  // namespace dwtest
