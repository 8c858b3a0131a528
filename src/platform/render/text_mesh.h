#pragma once
// TextMesh: a line or a few lines of UTF-8 text standing in the world (Chinese included), in the
// object's XY plane, read from the side its forward axis points away from.

#include <string>
#include <vector>
#include "platform/render/text_anchor.h"

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

struct FieldProblem;

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
  DW_COMPONENT(TextMesh, Component)
 public:
  /// UTF-8; "\n" starts a new line.
  std::string text;
  Color color = Color::White();
  /// Pixel size the glyphs are drawn at (sharper when larger).
  int fontSize = 48;
  /// Height of one line in world units.
  float characterSize = 0.5f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  /// A font file relative to the font folders (as for UI texts); empty uses the game's CJK font.
  std::string font;
  /// Refuses a font name that leaves the font folders (the loader reports it at the field).
  void CheckFields(std::vector<FieldProblem>& problems) const;

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
    v("characterSize", characterSize);
    v("anchor", anchor);
    v("alignment", alignment);
    v("font", font);
  }

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
};

}  // namespace dw
