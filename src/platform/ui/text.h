#pragma once
// Text: a UTF-8 label (Chinese included) in its rect: size, colour, alignment, wrapping at the
// rect's width (between words, and between CJK characters except before closing punctuation),
// line spacing, and an outline or a drop shadow for subtitles over busy backgrounds. Layout is
// in canvas units and does not change with the window size; glyphs are rasterised at the
// screen's pixel size and cached. Texts do not catch pointers unless asked (raycastTarget).

#include <string>
#include <vector>
#include "platform/render/text_anchor.h"

#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"

namespace dw {

struct FieldProblem;

enum class TextEffect { None = 0, Shadow = 1, Outline = 2 };

/// One placed glyph: its code point and pen position on the baseline, in the rect's space.
struct TextGlyph {
  uint32_t codepoint = 0;
  Vec2 pen{0.0f};
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  /// Width without trailing spaces, in canvas units.
  float width = 0.0f;
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;
  std::vector<TextLine> lines;
  /// Width of the widest line and height of the block, in canvas units.
  Vec2 size{0.0f};
  /// False when no font could be opened (nothing is drawn; a log line said why).
  bool hasFont = false;
};

class Text : public Graphic {
  DW_COMPONENT(Text, Graphic)
 public:
  Text() { raycastTarget = false; }

  std::string text;
  /// A font file relative to the font folders; empty for the default UI font.
  std::string font;
  /// Refuses a font name that leaves the font folders (the loader reports it at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;
  /// Height of the font in canvas units.
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wraps lines at the rect's width; otherwise lines run past it.
  bool wrap = true;
  /// Line distance as a multiple of the font's line height.
  float lineSpacing = 1.0f;
  TextEffect effect = TextEffect::None;
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  /// Shadow offset, or outline width (x), in canvas units.
  Vec2 effectDistance{1.0f, -1.0f};

  /// The layout for the current text, settings and rect (recomputed only when they change).
  const TextLayout& layout();
  /// Width of the longest line without wrapping, in canvas units.
  float preferredWidth();
  /// Height of the block as wrapped at the current width, in canvas units.
  float preferredHeight();

  void Draw(const UiDrawContext& context) override;

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("wrap", wrap);
    v("lineSpacing", lineSpacing);
    v("effect", effect);
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
    v("raycastTarget", raycastTarget);
  }

 private:
  struct Key {
    std::string text, font;
    int fontSize = -1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    Vec2 rectSize{-1.0f};
    bool operator==(const Key&) const = default;
  };
  void Build(TextLayout& out, float width, bool wrapLines);
  // Everything the glyph quads are made from besides the layout; with the same layout build
  // and this the same, the last quads are reused.
  struct DrawKey {
    uint64_t layoutBuild = 0;
    Mat4 toScreen{0.0f};
    Color color, effectColor;
    Vec2 effectDistance{0.0f};
    TextEffect effect = TextEffect::None;
    int pixels = 0;
    int face = -1;
    uint64_t pageGrowths = 0;
    bool operator==(const DrawKey&) const = default;
  };

  Key key_;
  uint64_t layoutBuild_ = 0;
  DrawKey drawn_;
  UiQuadCache quads_;
  TextLayout layout_;
  int face_ = -1;
  std::string faceName_ = "\x01";  // never a real name: the first use looks the font up
  std::vector<uint32_t> scratch_;
};

}  // namespace dw
