/*
 * Turns font names and code points into metrics and atlas pixels. Face gives a name an integer id,
 * Sized opens that face at one size and outline, and the measuring and drawing methods all get
 * their font from it. Glyph renders with SDL_ttf, trims the result to its visible pixels and
 * copies them to the spot that Place finds on an atlas page. Fonts, advances and glyphs stay in
 * Impl's maps for as long as the engine lives. DecodeUtf8 stands apart and uses none of this
 * state.
 */
#include "platform/ui/font_engine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#ifdef DW_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "platform/core/log.h"

namespace dw {
namespace {

constexpr int kPageSize = 1024;
// One empty pixel right of and below each glyph keeps neighbours on a page from touching.
constexpr int kPadding = 1;

// Known places of CJK fonts on Linux desktops, tried when fontconfig finds none.
const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// The error_code form makes a missing or unreadable path count as "no file" instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string FindDefaultFont() {
#ifdef DW_HAVE_FONTCONFIG
  if (FcInit()) {
    std::string found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      FcCharSet* chars = nullptr;
      // The match must really carry Chinese glyphs; fontconfig returns its best guess anyway.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
          FcCharSetHasChar(chars, 0x4E2D))
        found = reinterpret_cast<const char*>(file);
      // The file and chars pointers belong to the match, so the path has to be copied into found
      // before this frees them.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Nothing else here uses fontconfig: free its configuration once the answer is in.
    FcFini();
    // No match, or a match whose file is gone, falls through to the fixed list below.
    if (IsFile(found)) return found;
  }
#endif
  for (const char* p : kFontPaths)
    if (IsFile(p)) return p;
  return {};
}

// Packs face, outline and size into one number: the size sits in the low 24 bits, the outline
// above it and the face from bit 40 up.
uint64_t Key(int face, int size, int outline) {
  return (uint64_t(uint32_t(face)) << 40) | (uint64_t(uint32_t(outline)) << 24) | uint64_t(uint32_t(size));
}

// An atlas page filled in rows ("shelves"): shelfY is the top of the current row, shelfHeight its
// tallest glyph so far with padding, and cursorX the next free column.
struct Page {
  UiTexture texture;
  int shelfY = 0, shelfHeight = 0, cursorX = 0;
};

}  // namespace

struct FontEngine::Impl {
  bool ttfReady = false;
  bool ownsTtf = false;
  bool searchedDefault = false;
  std::string defaultPath;
  std::vector<std::string> folders{"content/fonts"};
  std::vector<std::string> faces;  // path per face id
  std::unordered_map<std::string, int> faceByName;
  std::unordered_map<uint64_t, TTF_Font*> fonts;
  std::unordered_map<uint64_t, float> advances;
  std::unordered_map<uint64_t, GlyphRaster> glyphs;
  // Pages are held by pointer so that a texture handed out by page() keeps its address when this
  // vector grows.
  std::vector<std::unique_ptr<Page>> pages;
  GlyphRaster none;

  // Opens each combination of face, size and outline once. The face is used as an index without a
  // check, so callers turn away -1 first. The result can be null.
  TTF_Font* Sized(int face, int size, int outline) {
    uint64_t key = Key(face, size, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(faces[size_t(face)].c_str(), size, 0);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[key] = f;
    return f;
  }

  // Finds room for w by h pixels on the newest page; older pages are not tried again. On a fresh
  // page a 20 by 30 glyph lands at (0, 0) and moves cursorX to 21 and shelfHeight to 31, so the
  // next row starts at y 31. If the newest page is full, the first attempt adds a page and the
  // second one places the glyph there.
  bool Place(int w, int h, int& page, int& x, int& y) {
    // Without this test an oversized glyph would add two pages and still find no room.
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!pages.empty()) {
        Page& p = *pages.back();
        if (p.cursorX + w + kPadding > kPageSize) {
          p.shelfY += p.shelfHeight;
          p.shelfHeight = 0;
          p.cursorX = 0;
        }
        if (p.shelfY + h + kPadding <= kPageSize) {
          page = int(pages.size()) - 1;
          x = p.cursorX;
          y = p.shelfY;
          p.cursorX += w + kPadding;
          p.shelfHeight = std::max(p.shelfHeight, h + kPadding);
          return true;
        }
      }
      auto p = std::make_unique<Page>();
      p->texture = UiTexture::Make(kPageSize, kPageSize, UiTextureFormat::Alpha8);
      pages.push_back(std::move(p));
    }
    return false;
  }
};

FontEngine& FontEngine::Get() {
  static FontEngine engine;
  return engine;
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {
  // Must be asked before TTF_Init, since afterwards the answer would be yes in either case. Only a
  // library started here is shut down by the destructor.
  impl_->ownsTtf = TTF_WasInit() == 0;
  impl_->ttfReady = !impl_->ownsTtf || TTF_Init() == 0;
  if (!impl_->ttfReady) impl_->ownsTtf = false;
  if (!impl_->ttfReady) Log("ui: SDL_ttf could not start: {}", TTF_GetError());
}

FontEngine::~FontEngine() {
  // At process exit SDL_ttf may already have been shut down by whoever started it; its fonts
  // are gone with it then.
  if (TTF_WasInit() == 0) return;
  // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [key, font] : impl_->fonts)
    if (font) TTF_CloseFont(font);
  if (impl_->ownsTtf) TTF_Quit();
}

const std::string& FontEngine::defaultFontPath() {
  if (!impl_->searchedDefault) {
    // Set before the search, so that a search that finds nothing is not repeated for every text.
    impl_->searchedDefault = true;
    impl_->defaultPath = FindDefaultFont();
    if (impl_->defaultPath.empty()) Log("ui: no CJK font found (install fonts-wqy-microhei); texts stay empty");
  }
  return impl_->defaultPath;
}

// Names that Face has already resolved keep their face; new folders count only for later lookups.
void FontEngine::SetSearchPaths(std::vector<std::string> folders) { impl_->folders = std::move(folders); }

int FontEngine::Face(std::string_view name, std::string* error) {
  std::string key(name);
  if (auto it = impl_->faceByName.find(key); it != impl_->faceByName.end()) return it->second;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  if (!impl_->ttfReady) return fail("SDL_ttf is not available");
  std::string path;
  if (name.empty()) {
    path = defaultFontPath();
    if (path.empty()) return fail("no default font");
  } else {
    std::filesystem::path rel{key};
    bool escapes = rel.is_absolute() || rel.has_root_name();
    // Any ".." part is refused, even in a path such as "a/../b.ttf" that would end up inside the
    // folder.
    for (const auto& part : rel)
      if (part == "..") escapes = true;
    if (escapes) return fail("font \"" + key + "\": the path must stay inside the font folders");
    for (const std::string& folder : impl_->folders) {
      std::string full = (std::filesystem::path(folder) / rel).string();
      if (IsFile(full)) {
        path = full;
        break;
      }
    }
    if (path.empty()) return fail("font \"" + key + "\": no such file in the font folders");
  }
  int id = int(impl_->faces.size());
  // Sized reads the path from faces, so it has to be in the list before the trial opening at size
  // 16.
  impl_->faces.push_back(path);
  if (!impl_->Sized(id, 16, 0)) {
    impl_->faces.pop_back();
    return fail("font \"" + key + "\": " + TTF_GetError());
  }
  impl_->faceByName[key] = id;
  return id;
}

FontMetrics FontEngine::Metrics(int face, int size) {
  FontMetrics m;
  if (face < 0) return m;
  if (TTF_Font* f = impl_->Sized(face, size, 0)) {
    m.ascent = float(TTF_FontAscent(f));
    m.descent = float(TTF_FontDescent(f));
    m.lineSkip = float(TTF_FontLineSkip(f));
  }
  return m;
}

float FontEngine::Advance(int face, int size, uint32_t cp) {
  if (face < 0) return 0.0f;
  uint64_t key = (Key(face, size, 0) << 21) ^ cp;
  if (auto it = impl_->advances.find(key); it != impl_->advances.end()) return it->second;
  float adv = 0.0f;
  if (TTF_Font* f = impl_->Sized(face, size, 0)) {
    int minx, maxx, miny, maxy, a = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &a) == 0) adv = float(a);
  }
  // A failed query is stored as 0 too, so it is not repeated for each text.
  impl_->advances[key] = adv;
  return adv;
}

// A previous code point of 0 means there is no glyph before this one. Pairs are not cached here.
float FontEngine::Kerning(int face, int size, uint32_t previous, uint32_t cp) {
  if (face < 0 || previous == 0) return 0.0f;
  TTF_Font* f = impl_->Sized(face, size, 0);
  return f ? float(TTF_GetFontKerningSizeGlyphs32(f, previous, cp)) : 0.0f;
}

const GlyphRaster& FontEngine::Glyph(int face, int size, int outline, uint32_t cp) {
  if (face < 0) return impl_->none;
  uint64_t key = (Key(face, size, outline) << 21) ^ cp;
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
  // The entry is made before rendering, so every early return below leaves a glyph with page -1 in
  // the cache and it is not tried again. References into an unordered_map survive later
  // insertions, so the returned one stays valid.
  GlyphRaster& g = impl_->glyphs[key];
  TTF_Font* plain = impl_->Sized(face, size, 0);
  TTF_Font* font = outline > 0 ? impl_->Sized(face, size, outline) : plain;
  if (!plain || !font) return g;
  int minx = 0, maxx, miny, maxy, adv;
  if (TTF_GlyphMetrics32(plain, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return g;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!s) return g;
  // ARGB8888 keeps alpha in the top 8 bits. Rows are stepped by pitch, as they may be longer than
  // the width.
  auto alphaAt = [s](int x, int y) {
    return uint8_t(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24);
  };
  // The box starts inside out; if no pixel is visible, r stays below l and the glyph gets no place
  // in the atlas.
  int l = s->w, t = s->h, r = -1, b = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alphaAt(x, y)) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  if (r >= l) {
    // SDL_ttf puts the pen at max(0, -left bearing) and the baseline at the ascent, both moved
    // by the outline width when there is one.
    float penX = float(std::max(0, -minx) + outline);
    float baseline = float(TTF_FontAscent(plain) + outline);
    int w = r - l + 1, h = b - t + 1;
    int page = 0, px = 0, py = 0;
    if (impl_->Place(w, h, page, px, py)) {
      UiTexture& tex = impl_->pages[size_t(page)]->texture;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex.pixels[size_t(py + y) * size_t(kPageSize) + size_t(px + x)] = alphaAt(l + x, t + y);
      ++tex.version;
      g.page = page;
      g.x = px;
      g.y = py;
      g.width = w;
      g.height = h;
      // With minx -2 and outline 1 the pen is at column 3, so pixels starting at column 1 get left
      // = -2. With ascent 14 the baseline is row 15, and a top row of 4 gives top = 11.
      g.left = float(l) - penX;
      g.top = baseline - float(t);
    }
  }
  SDL_FreeSurface(s);
  return g;
}

const UiTexture* FontEngine::page(int index) const {
  return index >= 0 && index < int(impl_->pages.size()) ? &impl_->pages[size_t(index)]->texture : nullptr;
}

int FontEngine::pageCount() const { return int(impl_->pages.size()); }

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  // Smallest code point allowed for 0 to 3 continuation bytes. It catches overlong forms: C0 80
  // decodes to 0, which is below 0x80.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  size_t i = 0;
  while (i < s.size()) {
    auto c = uint8_t(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07u;
    }
    // Fails for a byte that cannot start a sequence (n is 0) and for a sequence cut off by the end
    // of the text.
    bool ok = n > 0 && i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      auto cc = uint8_t(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a good character after a broken one survives: E4 B8 41 gives
      // U+FFFD twice, then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
}

}  // namespace dw
