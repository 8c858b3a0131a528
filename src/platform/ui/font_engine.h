#pragma once
// FontEngine: fonts for UI texts over SDL_ttf (no window needed). It finds the default UI font
// (a CJK font: WenQuanYi Micro Hei through fontconfig, else a list of known paths), measures
// glyphs, and rasterises them once per size into shared Alpha8 atlas pages. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_texture.h"

namespace dw {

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
  float descent = 0.0f;  // negative: below the baseline
  float lineSkip = 0.0f;
};

class FontEngine {
 public:
  static FontEngine& Get();
  ~FontEngine();

  /// Path of the default UI font; empty when none was found.
  const std::string& defaultFontPath();
  /// Folders searched, in order, for font files that texts name (default: "content/fonts").
  void SetSearchPaths(std::vector<std::string> folders);
  /// The face for `name` ("" is the default font): a file relative to the font folders.
  /// -1 with `error` set when it cannot be opened.
  int Face(std::string_view name, std::string* error = nullptr);

  FontMetrics Metrics(int face, int pixelSize);
  /// Horizontal advance of `codepoint` at `pixelSize`, in pixels.
  float Advance(int face, int pixelSize, uint32_t codepoint);
  float Kerning(int face, int pixelSize, uint32_t previous, uint32_t codepoint);
  /// The glyph's pixels at `pixelSize` with an outline of `outline` pixels (0 for none),
  /// rasterised on first use.
  const GlyphRaster& Glyph(int face, int pixelSize, int outline, uint32_t codepoint);
  /// Atlas pages (Alpha8); their version changes when glyphs are added.
  const UiTexture* page(int index) const;
  int pageCount() const;

 private:
  FontEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Decodes UTF-8; malformed bytes become U+FFFD. Appends to `out`.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace dw
