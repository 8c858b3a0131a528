#pragma once
// Fonts: the one font service of the engine, shared by 3D text, UI texts and the debug overlay.
// It finds the game's CJK font (fontconfig, asking for a face that covers Chinese, else a list of
// known paths), starts SDL_ttf once, opens each face once per outline width (switching it
// between pixel sizes), and keeps one glyph cache per face, size and outline: each glyph is
// rasterised once into shared Alpha8 atlas pages, which start small and grow in place. UI texts
// draw glyphs straight from the pages; 3D text and the debug overlay get whole lines composed
// from the same glyphs (white, alpha the coverage, tinted when drawn). Works without a window.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/cpu_image.h"
#include "platform/render/texture.h"

namespace dw {

enum class TextAlignment;

/// A font file and the face inside it (collections such as .ttc hold several).
struct FontFace {
  std::string path;
  int index = 0;
  bool operator==(const FontFace&) const = default;
};

/// Where a glyph's pixels are in the atlas and where they sit relative to the pen.
struct GlyphRaster {
  /// Atlas page; -1 when the glyph has no pixels (a space) or could not be rasterised.
  int page = -1;
  int x = 0, y = 0, width = 0, height = 0;
  /// Left edge of the pixels right of the pen, and top edge above the baseline, in pixels.
  float left = 0.0f;
  float top = 0.0f;
};

/// Vertical metrics of a font at one size, in pixels.
struct FontMetrics {
  float ascent = 0.0f;
  /// Negative: below the baseline.
  float descent = 0.0f;
  float lineSkip = 0.0f;
};

class Fonts {
 public:
  /// The CJK font: a face fontconfig finds that covers Chinese, else the first file of a list of
  /// known places whose face 0 does; an empty path (with one log line) when none is installed.
  static const FontFace& DefaultFace();
  /// DefaultFace().path.
  static const std::string& DefaultFontPath();
  /// Folders searched, in order, for font files that texts name (default: "content/fonts").
  static void SetSearchPaths(std::vector<std::string> folders);
  /// True when a font name leaves the font folders (absolute, or with a ".." part); such a
  /// name is never opened.
  static bool NameLeavesFolders(std::string_view name);
  /// The face id for `name` ("" is the default font; otherwise a file relative to the font
  /// folders), opened once and kept. -1 with `error` set when it cannot be opened.
  static int Face(std::string_view name, std::string* error = nullptr);
  /// File and face index behind a face id; null for an unknown id.
  static const FontFace* FaceFile(int face);

  /// Metrics at `pixelSize` (1..512); zero for an unknown face.
  static FontMetrics Metrics(int face, int pixelSize);
  /// Horizontal advance of `codepoint` at `pixelSize`, in pixels.
  static float Advance(int face, int pixelSize, uint32_t codepoint);
  /// Kerning between `previous` and `codepoint`, in pixels (0 when `previous` is 0).
  static float Kerning(int face, int pixelSize, uint32_t previous, uint32_t codepoint);
  /// The glyph's pixels at `pixelSize` with an outline of `outline` pixels (0 for none),
  /// rasterised on first use; later calls return the same entry.
  static const GlyphRaster& Glyph(int face, int pixelSize, int outline, uint32_t codepoint);
  /// Atlas page `index` (Alpha8); its version changes when glyphs are added. Null past the end.
  static const CpuImage* Page(int index);
  static int PageCount();
  /// Glyphs rasterised so far (each face, size, outline and code point counts once).
  static uint64_t RasterizedGlyphCount();
  /// How often a page has grown so far. A growth keeps each glyph's pixel position but changes
  /// its texture coordinates, so quads built before it must be built again.
  static uint64_t PageGrowths();

  /// Draws `text` ("\n" separates lines) at `pixelSize` with the face `font` names (empty: the
  /// default) into a texture. Returns null when the text is empty or the font cannot be opened
  /// (one log line per font name).
  static TexturePtr Rasterize(std::string_view text, int pixelSize, TextAlignment alignment,
                              const std::string& font = {});
  /// Size in pixels that Rasterize would give (zero when the font cannot be opened).
  static Vec2 Measure(std::string_view text, int pixelSize, const std::string& font = {});
};

/// Decodes UTF-8; malformed bytes become U+FFFD. Appends to `out`.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace dw
