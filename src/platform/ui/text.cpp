/*
 * Breaks a UTF-8 string into lines of positioned glyphs and turns them into textured quads. Build
 * measures, wraps and aligns in canvas units. layout() calls it again when the text, a setting or
 * the rect's size differs from the stored key. Draw starts from layout(), rasterises glyphs at
 * fontSize times the canvas scale, and reuses its cached quads while the layout build number and
 * the other drawing inputs stay the same.
 */
#include "platform/ui/text.h"

#include "platform/data/content_file.h"
#include "platform/data/registry.h"
#include "platform/render/font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/font.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace dw {

void Text::CheckFields(std::vector<FieldProblem>& problems) const {
  if (Fonts::NameLeavesFolders(font)) problems.push_back({"font", OutsideContentMessage(font)});
}
namespace {

// The line feed is left out because Build ends a line at it. U+3000 is the full-width space.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

/// Punctuation that must not begin a line (it stays with the character before it).
bool NoLineStart(uint32_t c) {
  // The minus one drops the literal's terminating zero, which would otherwise match code point 0.
  static constexpr char32_t kList[] = U"，。、；：？！）」』】》〉〕…—·～,.;:?!)]}%";
  return std::char_traits<char32_t>::find(kList, std::size(kList) - 1, c) != nullptr;
}

/// Punctuation that must not end a line (it stays with the character after it).
bool NoLineEnd(uint32_t c) {
  static constexpr char32_t kList[] = U"（「『【《〈〔([{";
  return std::char_traits<char32_t>::find(kList, std::size(kList) - 1, c) != nullptr;
}

// In "ab cd" the only break is before "c": the space stays on the upper line, where Build trims
// it. Two ideographs may be parted, but not an ideograph and the full stop after it.
bool CanBreakBefore(uint32_t prev, uint32_t c) {
  if (IsSpace(c) || NoLineStart(c) || NoLineEnd(prev)) return false;
  return IsSpace(prev) || IsCjk(prev) || IsCjk(c);
}

}  // namespace

void Text::Build(TextLayout& out, float width, bool wrapLines) {
  out.glyphs.clear();
  out.lines.clear();
  out.size = Vec2(0.0f);
  // The name is remembered even when the lookup fails, so a missing font is logged once and not at
  // every build.
  if (faceName_ != font) {
    faceName_ = font;
    std::string error;
    face_ = Fonts::Face(font, &error);
    if (face_ < 0) Log("ui: text on {}: {}", gameObject()->name(), error);
  }
  out.hasFont = face_ >= 0;
  if (!out.hasFont) return;
  int size = std::clamp(fontSize, 1, 512);
  FontMetrics m = Fonts::Metrics(face_, size);
  float lineHeight = m.lineSkip * lineSpacing;
  scratch_.clear();
  DecodeUtf8(text, scratch_);
  const std::vector<uint32_t>& cps = scratch_;
  auto advance = [&](uint32_t cp) {
    return cp == '\t' ? 4.0f * Fonts::Advance(face_, size, ' ') : Fonts::Advance(face_, size, cp);
  };
  // A rect without width would put every glyph on its own line, so it turns wrapping off.
  wrapLines = wrapLines && width > 0.0f;
  size_t n = cps.size(), i = 0;
  while (true) {
    size_t start = i;
    size_t lastBreak = 0;
    bool hard = true;
    float x = 0.0f;
    uint32_t prev = 0;
    while (i < n && cps[i] != '\n') {
      uint32_t cp = cps[i];
      if (i > start && CanBreakBefore(cps[i - 1], cp)) lastBreak = i;
      float a = advance(cp) + Fonts::Kerning(face_, size, prev, cp);
      // Requiring i > start puts at least one glyph on each line, so the loop ends even when a
      // glyph is wider than the rect. Spaces may run past the edge without causing a wrap.
      if (wrapLines && i > start && !IsSpace(cp) && x + a > width + 0.01f) {
        // With advances of 10 and a width of 80, "hello world" overflows at "r" and goes back to
        // index 6, the "w". A word with no break before the overflow is split right there.
        i = lastBreak > start ? lastBreak : i;
        hard = false;
        break;
      }
      x += a;
      prev = cp;
      ++i;
    }
    size_t end = i;
    if (!hard)
      while (end > start && IsSpace(cps[end - 1])) --end;  // spaces at a wrap vanish
    TextLine line;
    line.firstGlyph = int(out.glyphs.size());
    float pen = 0.0f;
    prev = 0;
    for (size_t k = start; k < end; ++k) {
      pen += Fonts::Kerning(face_, size, prev, cps[k]);
      out.glyphs.push_back({cps[k], Vec2(pen, 0.0f)});
      pen += advance(cps[k]);
      // Spaces move the pen but not the width, so trailing ones don't shift centred or
      // right-aligned lines.
      if (!IsSpace(cps[k])) line.width = pen;
      prev = cps[k];
    }
    line.glyphCount = int(out.glyphs.size()) - line.firstGlyph;
    out.lines.push_back(line);
    if (hard) {
      // The end is tested before the line feed is skipped, so "a\n" gives two lines, the second
      // empty, and an empty text still gives one.
      if (i >= n) break;
      ++i;  // the line break itself
    } else {
      while (i < n && IsSpace(cps[i])) ++i;
    }
  }
  float blockHeight = float(out.lines.size() - 1) * lineHeight + (m.ascent - m.descent);
  for (const TextLine& l : out.lines) out.size.x = std::max(out.size.x, l.width);
  out.size.y = blockHeight;

  RectTransform* rt = rectTransform();
  UiRect r = rt ? rt->rect() : UiRect{};
  // Anchors count row by row, three to a row: value 5 gives row 1 (middle) and column 2 (right).
  int row = int(alignment) / 3, col = int(alignment) % 3;
  float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockHeight * 0.5f : r.min.y + blockHeight;
  float baseline = top - m.ascent;
  for (const TextLine& l : out.lines) {
    float left = col == 0 ? r.min.x : col == 1 ? r.center().x - l.width * 0.5f : r.max.x - l.width;
    for (int g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
      out.glyphs[size_t(g)].pen.x += left;
      out.glyphs[size_t(g)].pen.y = baseline;
    }
    baseline -= lineHeight;
  }
}

const TextLayout& Text::layout() {
  RectTransform* rt = rectTransform();
  Vec2 rectSize = rt ? rt->size() : Vec2(0.0f);
  if (key_.text != text || key_.font != font || key_.fontSize != fontSize || key_.alignment != alignment ||
      key_.wrap != wrap || key_.lineSpacing != lineSpacing || key_.rectSize != rectSize ||
      faceName_ != font) {
    key_ = Key{text, font, fontSize, alignment, wrap, lineSpacing, rectSize};
    Build(layout_, rectSize.x, wrap);
    ++layoutBuild_;
  }
  return layout_;
}

// Measures into a local layout, so the cached one and its build number stay as they are; the work
// is repeated at each call.
float Text::preferredWidth() {
  TextLayout l;
  Build(l, 0.0f, false);
  return l.size.x;
}

float Text::preferredHeight() { return layout().size.y; }

void Text::Draw(const UiDrawContext& ctx) {
  const TextLayout& l = layout();
  Color c = drawColor();
  if (!l.hasFont || c.a <= 0.0f || l.glyphs.empty()) return;
  int size = std::clamp(fontSize, 1, 512);
  int pixels = std::clamp(int(std::lround(float(size) * ctx.canvasScale)), 1, 512);
  // The clip is not in the key because it is applied when the quads are appended. Page growths
  // are, since growth makes stored texture coordinates stale.
  DrawKey key{layoutBuild_, ctx.toScreen, c,     effectColor,         effectDistance,
              effect,       pixels,       face_, Fonts::PageGrowths()};
  if (key == drawn_) {
    ctx.runs ? quads_.AppendTo(*ctx.runs, ctx.clip) : quads_.AppendTo(*ctx.list, ctx.clip);
    return;
  }
  float unitsPerPixel = float(size) / float(pixels);
  const Mat4& m = ctx.toScreen;
  auto pass = [&](Vec2 offset, int outline, Color tone) {
    for (const TextGlyph& tg : l.glyphs) {
      const GlyphRaster& g = Fonts::Glyph(face_, pixels, outline, tg.codepoint);
      // Fetched after Glyph, which may have grown the page whose size the coordinates are divided
      // by.
      const CpuImage* page = Fonts::Page(g.page);
      if (!page) continue;
      Vec2 min(tg.pen.x + offset.x + g.left * unitsPerPixel,
               tg.pen.y + offset.y + (g.top - float(g.height)) * unitsPerPixel);
      Vec2 max = min + Vec2(float(g.width), float(g.height)) * unitsPerPixel;
      Vec2 uv0(float(g.x) / float(page->width), float(g.y) / float(page->height));
      Vec2 uv1(float(g.x + g.width) / float(page->width), float(g.y + g.height) / float(page->height));
      // Bottom-left, top-left, top-right, bottom-right. The page's rows run downwards while y runs
      // up, so uv0 belongs to the top-left corner.
      const Vec2 pos[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
      const Vec2 uvs[4] = {{uv0.x, uv1.y}, uv0, {uv1.x, uv0.y}, uv1};
      UiQuad q;
      for (int k = 0; k < 4; ++k) {
        q.corners[k].position = Vec2(m[0][0] * pos[k].x + m[1][0] * pos[k].y + m[3][0],
                                     m[0][1] * pos[k].x + m[1][1] * pos[k].y + m[3][1]);
        q.corners[k].uv = uvs[k];
      }
      q.color = tone;
      quads_.Add(q, UiBatchKind::Glyphs, page);
    }
  };
  Color fx = effectColor;
  // The effect fades with the text: alpha 0.5 under text at 0.4 draws at 0.2.
  fx.a *= c.a;
  // A glyph rasterised by these passes may grow its page, which moves the glyphs already placed:
  // build again until a build adds nothing that grows a page.
  do {
    key.pageGrowths = Fonts::PageGrowths();
    quads_.Clear();
    // Effects are added before the text so that it covers them.
    if (effect == TextEffect::Shadow && fx.a > 0) pass(effectDistance, 0, fx);
    if (effect == TextEffect::Outline && fx.a > 0) {
      int outline = std::max(1, int(std::lround(std::abs(effectDistance.x) / unitsPerPixel)));
      pass(Vec2(0.0f), outline, fx);
    }
    pass(Vec2(0.0f), 0, c);
  } while (key.pageGrowths != Fonts::PageGrowths());
  // The key holds the growth count from the start of the last pass, equal to the current one, so
  // the next Draw can match it.
  drawn_ = key;
  ctx.runs ? quads_.AppendTo(*ctx.runs, ctx.clip) : quads_.AppendTo(*ctx.list, ctx.clip);
}

}  // namespace dw
