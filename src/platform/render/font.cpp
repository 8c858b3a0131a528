/*
 * Finds font files, opens them through SDL_ttf and turns glyphs into coverage pixels packed on
 * shared Alpha8 pages. A name becomes a face id in Face, and metrics, advances, kerning and glyphs
 * are then looked up by that id, each computed on first request and cached. Measure and Rasterize
 * share one layout routine, so a text's measured width matches the texture made from it. All state
 * lives in a single Store that takes no locks, so calls must not overlap between threads.
 */
#include "platform/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if DW_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/text_mesh.h"

namespace dw {
namespace {

// A page starts small and doubles (keeping its glyphs where they are) up to the full size; a
// scene with a few dozen glyphs then holds a quarter of a megabyte, not a megabyte, twice
// (here and on the GPU).
constexpr int kFirstPageSize = 256;
constexpr int kPageSize = 1024;
// One empty column to the right of each glyph and one empty row below it keep neighbours on a page
// apart.
constexpr int kPadding = 1;
// Must stay below 1024, as SizeKey gives the size ten bits.
constexpr int kMaxPixelSize = 512;
// The largest value that fits the eight bits the keys give an outline.
constexpr int kMaxOutline = 255;

// Known places of CJK fonts on Linux desktops, tried when fontconfig finds none.
const char* const kKnownPaths[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// A font counts as Chinese when it has these: common characters and full-width punctuation.
constexpr uint32_t kChineseSample[] = {0x4E2D, 0x6587, 0x95E8, 0xFF0C, 0x3002};

bool IsFile(const std::string& path) {
  // The error_code overload makes an unreadable path count as no file instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Returns a face with an empty path when fontconfig is not built in, does not start or has no
// match with Chinese glyphs.
FontFace FindWithFontconfig() {
  FontFace found;
#if DW_HAVE_FONTCONFIG
  if (!FcInit()) return found;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"))) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      FcCharSet* chars = nullptr;
      int index = 0;
      // fontconfig answers with its best guess even when nothing fits: the match must really
      // carry Chinese glyphs.
      bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch;
      // The && stops before the lookup when no character set came back, so chars is not used while
      // null.
      for (uint32_t cp : kChineseSample) covers = covers && FcCharSetHasChar(chars, cp);
      if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to the match, so it is copied into found before the match is
        // destroyed.
        found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  // Nothing else here uses fontconfig: free its configuration once the answer is in.
  FcFini();
#endif
  return found;
}

// Needs SDL_ttf running. The size of 16 is only there to open the file, since which glyphs a face
// has does not depend on it.
bool CoversChinese(const FontFace& face) {
  TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), 16, face.index);
  if (!font) return false;
  bool covers = true;
  for (uint32_t cp : kChineseSample) covers = covers && TTF_GlyphIsProvided32(font, cp);
  TTF_CloseFont(font);
  return covers;
}

// The outline fills the low eight bits and the face the bits above: face 2 with outline 3 gives 2
// * 256 + 3 = 515.
uint64_t FontKey(int face, int outline) {
  return (uint64_t(uint32_t(face)) << 8) | uint64_t(uint32_t(outline));
}

// Size takes bits 0 to 9, outline bits 10 to 17 and face the rest. Face 1, outline 2, size 16
// gives 262144 + 2048 + 16 = 264208. Values must be clamped first, or one field would spill into
// the next.
uint64_t SizeKey(int face, int size, int outline) {
  return (uint64_t(uint32_t(face)) << 18) | (uint64_t(uint32_t(outline)) << 10) | uint64_t(uint32_t(size));
}

// Code points up to 0x10FFFF fit in 21 bits, so callers pass cp through ClampCodepoint before
// building a key.
uint64_t GlyphKey(int face, int size, int outline, uint32_t cp) {
  return (SizeKey(face, size, outline) << 21) | cp;
}

int ClampSize(int size) { return std::clamp(size, 1, kMaxPixelSize); }

// Anything beyond the Unicode range becomes U+FFFD, the replacement character.
uint32_t ClampCodepoint(uint32_t cp) { return cp > 0x10FFFF ? 0xFFFD : cp; }

// One SDL_ttf font per face and outline, switched between pixel sizes: a face opened once per
// size would load the file's tables and analyse its outlines for hinting again at every size.
struct SizedFont {
  TTF_Font* font = nullptr;
  // The size the font is set to now, which Sized compares with the wanted one.
  int size = 0;
};

// The glyph key already holds face, size and the current character; previous adds the character
// before it.
struct KerningKey {
  uint64_t glyph;
  uint32_t previous;
  bool operator==(const KerningKey&) const = default;
};

struct KerningHash {
  size_t operator()(const KerningKey& k) const {
    return std::hash<uint64_t>()(k.glyph * 0x9E3779B97F4A7C15ull ^ k.previous);
  }
};

// Glyphs are packed in shelves, rows filled from left to right. shelfY is the top of the open
// shelf, shelfHeight its tallest glyph with padding, and cursorX the next free column.
struct Page {
  CpuImage image;
  int shelfY = 0, shelfHeight = 0, cursorX = 0;
};

struct Store {
  bool ttfTried = false;
  bool ttfReady = false;
  bool ownsTtf = false;
  bool searchedDefault = false;
  FontFace defaultFace;
  std::vector<std::string> folders{"content/fonts"};
  std::vector<FontFace> faces;  // by face id
  std::unordered_map<std::string, int> faceByName;
  std::unordered_map<uint64_t, SizedFont> fonts;      // by FontKey
  std::unordered_map<uint64_t, FontMetrics> metrics;  // by SizeKey
  std::unordered_map<uint64_t, float> advances;
  std::unordered_map<KerningKey, float, KerningHash> kerning;
  // Entries are never erased, and an unordered_map does not move its elements when it grows, so
  // references returned by Glyph stay good.
  std::unordered_map<uint64_t, GlyphRaster> glyphs;
  // Held by pointer so that a page's image keeps its address when more pages are added.
  std::vector<std::unique_ptr<Page>> pages;
  // Font names whose failure has been logged already.
  std::set<std::string> reported;
  uint64_t rasterized = 0;
  uint64_t growths = 0;  // pages grown so far: each growth moves every glyph's texture coordinates
  // What Glyph returns for an unknown face id.
  GlyphRaster none;

  ~Store() {
    // At process exit SDL_ttf may already have been shut down by whoever started it; its fonts
    // are gone with it then.
    if (TTF_WasInit() == 0) return;
    for (auto& [key, sized] : fonts)
      if (sized.font) TTF_CloseFont(sized.font);
    // Runs after the fonts are closed, and only if this store started SDL_ttf; a library started
    // elsewhere is left to its owner.
    if (ownsTtf) TTF_Quit();
  }

  bool StartTtf() {
    // Startup is tried once; a failure is remembered and not repeated.
    if (ttfTried) return ttfReady;
    ttfTried = true;
    ownsTtf = TTF_WasInit() == 0;
    ttfReady = !ownsTtf || TTF_Init() == 0;
    if (!ttfReady) {
      ownsTtf = false;
      Log("text: SDL_ttf could not start: {}", TTF_GetError());
    }
    return ttfReady;
  }

  bool Known(int face) const { return face >= 0 && face < int(faces.size()); }

  // The face id must be known. One font serves every size of a face and outline, so the result
  // keeps the requested size only until the next call for the same pair with another size.
  TTF_Font* Sized(int face, int size, int outline) {
    uint64_t key = FontKey(face, outline);
    if (auto it = fonts.find(key); it != fonts.end()) {
      SizedFont& sized = it->second;
      if (sized.font && sized.size != size) {
        // On failure the recorded size stays as it was, so the next request tries the switch
        // again.
        if (TTF_SetFontSize(sized.font, size) != 0) return nullptr;
        sized.size = size;
      }
      return sized.font;
    }
    const FontFace& file = faces[size_t(face)];
    TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A null font is stored too, so a file that will not open is not opened again while the entry
    // stands.
    fonts[key] = {f, size};
    return f;
  }

  // Finds room for a w by h glyph on the last page, trying in turn the open shelf, a new shelf, a
  // larger page and finally a new page. Earlier pages are not searched again.
  bool Place(int w, int h, int& page, int& x, int& y) {
    // A glyph that would not fit even an empty page of full size is refused before any page is
    // touched.
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    // The second attempt works on the page just added, which grows as needed: a glyph 300 wide
    // misses at 256 and fits at 512.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!pages.empty()) {
        Page& p = *pages.back();
        for (;;) {
          if (p.cursorX + w + kPadding > p.image.width) {
            // Closes the shelf; the next one starts below its tallest glyph.
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
          }
          if (p.cursorX + w + kPadding <= p.image.width && p.shelfY + h + kPadding <= p.image.height) {
            page = int(pages.size()) - 1;
            x = p.cursorX;
            y = p.shelfY;
            p.cursorX += w + kPadding;
            p.shelfHeight = std::max(p.shelfHeight, h + kPadding);
            return true;
          }
          if (p.image.width >= kPageSize) break;
          Grow(p.image);
          // Lets users of texture coordinates notice the change: the same pixel column is a
          // smaller fraction of a wider page.
          ++growths;
        }
      }
      auto p = std::make_unique<Page>();
      p->image = CpuImage::Make(kFirstPageSize, kFirstPageSize, CpuImageFormat::Alpha8);
      pages.push_back(std::move(p));
    }
    return false;
  }

  /// Doubles a page's width and height; its glyphs keep their pixel positions and its id.
  static void Grow(CpuImage& image) {
    const int w = image.width * 2, h = image.height * 2;
    // Rows are copied one by one because their length changes: pixel (x, y) moves from y * 256 + x
    // to y * 512 + x. The new area starts at zero coverage.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width,
                  pixels.begin() + std::ptrdiff_t(y) * w);
    image.pixels = std::move(pixels);
    image.width = w;
    image.height = h;
    image.MarkChanged();
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

/// The face for a text's font name, with one log line per name that cannot be opened.
int TextFace(const std::string& font) {
  std::string error;
  int face = Fonts::Face(font, &error);
  // The insert succeeds only the first time a name fails, which limits the log to one line for it.
  if (face < 0 && TheStore().reported.insert(font).second) Log("text: {}; the text is not drawn", error);
  return face;
}

// Points into the store's glyph cache, so it stays usable while later glyphs are added.
struct PlacedGlyph {
  const GlyphRaster* glyph;
  int x;  // left edge of the pixels from the line's left edge
  size_t line;
};

/// Lines of `text` placed glyph by glyph; returns the width of each line in pixels.
std::vector<int> LayLines(std::string_view text, int face, int size, std::vector<PlacedGlyph>* placed) {
  std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  std::vector<int> widths;
  size_t first = placed ? placed->size() : 0;
  // All three count from the start of the line: pen is where the next glyph goes, lo and hi the
  // furthest left and right reached.
  float pen = 0.0f, lo = 0.0f, hi = 0.0f;
  uint32_t prev = 0;
  auto endLine = [&] {
    // Counting the pen keeps trailing spaces in the width, though they leave no pixels.
    hi = std::max(hi, pen);
    // A glyph hanging left of the pen moves the whole line right so it is not cut.
    if (placed)
      for (size_t i = first; i < placed->size(); ++i) (*placed)[i].x -= int(std::lround(lo));
    // With lo = -2 and hi = 30 the line is 32 pixels wide and its glyphs have moved right by 2.
    widths.push_back(int(std::ceil(hi - lo)));
    first = placed ? placed->size() : 0;
    pen = lo = hi = 0.0f;
    // Zero tells Kerning that no character comes before the next one.
    prev = 0;
  };
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      endLine();
      continue;
    }
    pen += Fonts::Kerning(face, size, prev, cp);
    const GlyphRaster& g = Fonts::Glyph(face, size, 0, cp);
    if (g.page >= 0) {
      lo = std::min(lo, pen + g.left);
      hi = std::max(hi, pen + g.left + float(g.width));
      // Finished lines have already added their widths, so the count is the current line's index.
      if (placed) placed->push_back({&g, int(std::lround(pen + g.left)), widths.size()});
    }
    pen += Fonts::Advance(face, size, cp);
    prev = cp;
  }
  // The last line has no newline to end it. Empty text therefore still yields one line of width 0,
  // and callers may take the maximum without checking for an empty list.
  endLine();
  return widths;
}

}  // namespace

const FontFace& Fonts::DefaultFace() {
  Store& s = TheStore();
  // The search happens once per process, and finding nothing is remembered as well.
  if (!s.searchedDefault) {
    s.searchedDefault = true;
    s.defaultFace = FindWithFontconfig();
    if (!IsFile(s.defaultFace.path)) {
      s.defaultFace = {};
      if (s.StartTtf())
        for (const char* p : kKnownPaths)
          if (IsFile(p) && CoversChinese({p, 0})) {
            s.defaultFace = {p, 0};
            break;
          }
    }
    if (s.defaultFace.path.empty())
      Log("text: no CJK font found (install fonts-wqy-microhei); text is not drawn");
  }
  return s.defaultFace;
}

const std::string& Fonts::DefaultFontPath() { return DefaultFace().path; }

// Folders are searched in the order given. Names already resolved keep their face, as Face looks
// in its cache first.
void Fonts::SetSearchPaths(std::vector<std::string> folders) { TheStore().folders = std::move(folders); }

bool Fonts::NameLeavesFolders(std::string_view name) {
  std::filesystem::path rel{name};
  // has_root_name also catches Windows paths such as "C:font.ttf", which name a drive without
  // being absolute.
  bool escapes = rel.is_absolute() || rel.has_root_name();
  // Refuses ".." anywhere in the path, so "a/../b.ttf" fails although it would end up inside.
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  return escapes;
}

// Returns the id for a font name, or -1 with the reason in error. Only successes are cached by
// name, so a file added to a folder later is found on the next call. An empty name means the
// default font.
int Fonts::Face(std::string_view name, std::string* error) {
  Store& s = TheStore();
  std::string key(name);
  if (auto it = s.faceByName.find(key); it != s.faceByName.end()) return it->second;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  if (!s.StartTtf()) return fail("SDL_ttf is not available");
  FontFace file;
  if (name.empty()) {
    file = DefaultFace();
    if (file.path.empty()) return fail("no CJK font is installed");
  } else {
    std::filesystem::path rel{key};
    if (NameLeavesFolders(key))
      return fail("font \"" + key + "\": the path must stay inside the font folders");
    // The first folder that has the file wins.
    for (const std::string& folder : s.folders) {
      std::string full = (std::filesystem::path(folder) / rel).string();
      if (IsFile(full)) {
        file.path = full;
        break;
      }
    }
    if (file.path.empty()) return fail("font \"" + key + "\": no such file in the font folders");
  }
  // Two names for one file (the default font also named by path) share the face and its glyphs.
  for (size_t i = 0; i < s.faces.size(); ++i)
    if (s.faces[i] == file) return s.faceByName[key] = int(i);
  int id = int(s.faces.size());
  s.faces.push_back(file);
  // A trial open. Sized reads the file from faces, so the face has to be added before this call
  // and taken out again if it fails.
  if (!s.Sized(id, 16, 0)) {
    // Removes the cached null font; otherwise the next face to get this id would appear
    // unopenable.
    s.fonts.erase(FontKey(id, 0));
    s.faces.pop_back();
    return fail("font \"" + (key.empty() ? file.path : key) + "\": " + TTF_GetError());
  }
  s.faceByName[key] = id;
  return id;
}

// The pointer leads into a vector that may move when Face adds another face, so do not keep it
// across such a call.
const FontFace* Fonts::FaceFile(int face) {
  Store& s = TheStore();
  return s.Known(face) ? &s.faces[size_t(face)] : nullptr;
}

FontMetrics Fonts::Metrics(int face, int size) {
  FontMetrics m;
  Store& s = TheStore();
  if (!s.Known(face)) return m;
  size = ClampSize(size);
  uint64_t key = SizeKey(face, size, 0);
  if (auto it = s.metrics.find(key); it != s.metrics.end()) return it->second;
  // When the font cannot be set to this size, the default metrics go back uncached and the next
  // call tries again.
  if (TTF_Font* f = s.Sized(face, size, 0)) {
    m.ascent = float(TTF_FontAscent(f));
    m.descent = float(TTF_FontDescent(f));
    m.lineSkip = float(TTF_FontLineSkip(f));
    s.metrics[key] = m;
  }
  return m;
}

float Fonts::Advance(int face, int size, uint32_t cp) {
  Store& s = TheStore();
  if (!s.Known(face)) return 0.0f;
  size = ClampSize(size);
  cp = ClampCodepoint(cp);
  uint64_t key = GlyphKey(face, size, 0, cp);
  if (auto it = s.advances.find(key); it != s.advances.end()) return it->second;
  float adv = 0.0f;
  if (TTF_Font* f = s.Sized(face, size, 0)) {
    int minx, maxx, miny, maxy, a = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &a) == 0) adv = float(a);
  }
  // Zero is stored for failures too, so a character without metrics is asked about only once.
  s.advances[key] = adv;
  return adv;
}

float Fonts::Kerning(int face, int size, uint32_t previous, uint32_t cp) {
  Store& s = TheStore();
  // A previous of 0 marks the start of a line, where there is nothing to kern against.
  if (!s.Known(face) || previous == 0) return 0.0f;
  size = ClampSize(size);
  previous = ClampCodepoint(previous);
  cp = ClampCodepoint(cp);
  KerningKey key{GlyphKey(face, size, 0, cp), previous};
  if (auto it = s.kerning.find(key); it != s.kerning.end()) return it->second;
  TTF_Font* f = s.Sized(face, size, 0);
  if (!f) return 0.0f;
  return s.kerning[key] = float(TTF_GetFontKerningSizeGlyphs32(f, previous, cp));
}

// Renders the glyph once, trims it to the pixels with any coverage and copies those to a page. A
// glyph with nothing to draw, such as a space, or one that fails keeps its default entry.
const GlyphRaster& Fonts::Glyph(int face, int size, int outline, uint32_t cp) {
  Store& s = TheStore();
  if (!s.Known(face)) return s.none;
  size = ClampSize(size);
  outline = std::clamp(outline, 0, kMaxOutline);
  cp = ClampCodepoint(cp);
  uint64_t key = GlyphKey(face, size, outline, cp);
  if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;
  // The entry goes in before rendering, so every early return below leaves it cached and the work
  // is not repeated.
  GlyphRaster& g = s.glyphs[key];
  ++s.rasterized;
  // Position figures come from the font without outline, the pixels from the outlined one. The two
  // have separate cache keys, so both hold their size at the same time.
  TTF_Font* plain = s.Sized(face, size, 0);
  TTF_Font* font = outline > 0 ? s.Sized(face, size, outline) : plain;
  if (!plain || !font) return g;
  int minx = 0, maxx, miny, maxy, adv;
  if (TTF_GlyphMetrics32(plain, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return g;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  // This format puts alpha in the top eight bits of each 32-bit pixel, which alphaAt relies on.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return g;
  auto alphaAt = [surface](int x, int y) {
    // Rows are stepped by pitch, in bytes, because a surface may pad them.
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    return uint8_t(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
  };
  // The bounds start inverted, so a surface with no coverage leaves r below l and takes no page
  // space.
  int l = surface->w, t = surface->h, r = -1, b = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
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
    if (s.Place(w, h, page, px, py)) {
      // Fetched after Place, which may have grown the page; the row length used below has to be
      // the new one.
      CpuImage& image = s.pages[size_t(page)]->image;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          image.pixels[size_t(py + y) * size_t(image.width) + size_t(px + x)] = alphaAt(l + x, t + y);
      image.MarkChanged();
      g.page = page;
      g.x = px;
      g.y = py;
      g.width = w;
      g.height = h;
      // Offsets from pen and baseline to the trimmed box: first column 3 with the pen at 2 gives
      // left 1, and first row 6 with the baseline at 20 gives top 14, upwards.
      g.left = float(l) - penX;
      g.top = baseline - float(t);
    }
  }
  SDL_FreeSurface(surface);
  return g;
}

// The address stays the same as pages are added or grown, but the image's size and pixels can
// change with a later Glyph call.
const CpuImage* Fonts::Page(int index) {
  Store& s = TheStore();
  return index >= 0 && index < int(s.pages.size()) ? &s.pages[size_t(index)]->image : nullptr;
}

int Fonts::PageCount() { return int(TheStore().pages.size()); }

uint64_t Fonts::RasterizedGlyphCount() { return TheStore().rasterized; }

uint64_t Fonts::PageGrowths() { return TheStore().growths; }

Vec2 Fonts::Measure(std::string_view text, int pixelSize, const std::string& font) {
  int face = TextFace(font);
  if (face < 0) return Vec2(0.0f);
  // The same limits as in Rasterize, so both lay the text out at one size.
  int size = std::clamp(pixelSize, 4, kMaxPixelSize);
  std::vector<int> widths = LayLines(text, face, size, nullptr);
  float lineSkip = Metrics(face, size).lineSkip;
  return Vec2(float(*std::max_element(widths.begin(), widths.end())), lineSkip* float(widths.size()));
}

TexturePtr Fonts::Rasterize(std::string_view text, int pixelSize, TextAlignment alignment,
                            const std::string& font) {
  if (text.empty()) return nullptr;
  int face = TextFace(font);
  if (face < 0) return nullptr;
  int size = std::clamp(pixelSize, 4, kMaxPixelSize);
  std::vector<PlacedGlyph> placed;
  std::vector<int> widths = LayLines(text, face, size, &placed);
  FontMetrics m = Metrics(face, size);
  int lineSkip = int(m.lineSkip), ascent = int(m.ascent);
  int width = std::max(1, *std::max_element(widths.begin(), widths.end()));
  int height = std::max(1, lineSkip * int(widths.size()));
  auto texture = std::make_shared<Texture>(width, height);
  CpuImage& out = texture->image();
  // Clears only the alpha byte of each pixel; the colour bytes stay as the new texture has them.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 0;
  for (const PlacedGlyph& p : placed) {
    const GlyphRaster& g = *p.glyph;
    const CpuImage* page = Page(g.page);
    if (!page) continue;
    int lineWidth = widths[p.line];
    // Alignment works within the widest line: a 60 pixel line in a width of 100 starts at 20 when
    // centred and at 40 when right aligned.
    int x0 = alignment == TextAlignment::Center  ? (width - lineWidth) / 2
             : alignment == TextAlignment::Right ? width - lineWidth
                                                 : 0;
    x0 += p.x;
    int y0 = int(p.line) * lineSkip + ascent - int(std::lround(g.top));
    for (int y = 0; y < g.height; ++y) {
      int ty = y0 + y;
      // A glyph may reach above or below the texture; those rows are skipped, as are the columns
      // outside it further down.
      if (ty < 0 || ty >= height) continue;
      for (int x = 0; x < g.width; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= width) continue;
        uint8_t cover = page->pixels[size_t(g.y + y) * size_t(page->width) + size_t(g.x + x)];
        uint8_t& alpha = out.pixels[(size_t(ty) * size_t(width) + size_t(tx)) * 4 + 3];
        // Boxes of neighbouring glyphs can overlap; keeping the larger coverage stops one glyph's
        // empty pixels from erasing the other.
        alpha = std::max(alpha, cover);
      }
    }
  }
  texture->wrap = TextureWrap::Clamp;
  texture->name = "text";
  return texture;
}

// Appends to out without clearing it. A malformed sequence gives U+FFFD and skips one byte, so
// decoding picks up again at the next valid start.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  // The smallest code point allowed for each number of continuation bytes. It rejects overlong
  // forms: C0 80 decodes to 0, below 0x80.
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
    // Fails for a stray continuation byte, where n is still 0, and for a sequence cut off by the
    // end of the text.
    bool ok = n > 0 && i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      auto cc = uint8_t(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Surrogates, 0xD800 to 0xDFFF, belong to UTF-16 and are not characters in UTF-8.
    if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
}

}  // namespace dw
