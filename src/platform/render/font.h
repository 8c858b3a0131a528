#pragma once
// Fonts: finding the game's CJK font and drawing UTF-8 text into textures (white glyphs whose
// alpha is their coverage, tinted when drawn). Works without a window.

#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace dw {

enum class TextAlignment;

class Fonts {
 public:
  /// The CJK font file: WenQuanYi Micro Hei through fontconfig, else the first file of a list of
  /// known places that exists; empty when none is installed.
  static const std::string& DefaultFontPath();
  /// Draws `text` ("\n" separates lines) at `pixelSize` with the font at `fontPath` (empty: the
  /// default). Returns null (with one log line per font) when the font cannot be opened; an
  /// empty text gives null too.
  static TexturePtr Rasterize(std::string_view text, int pixelSize, TextAlignment alignment,
                              const std::string& fontPath = {});
  /// Size in pixels that Rasterize would give (zero when the font cannot be opened).
  static Vec2 Measure(std::string_view text, int pixelSize, const std::string& fontPath = {});
  /// Closes every open font (before SDL_ttf shuts down).
  static void CloseAll();
};

}  // namespace dw
