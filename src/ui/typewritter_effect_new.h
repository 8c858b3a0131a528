#pragma once
// TypewritterEffectNew: reveals a label's text one character at a time, one per
// m_characterInterval seconds of game time (so it stands still while the game is paused). A
// character is one UTF-8 code point, so characters outside the Basic Multilingual Plane come
// out whole; for the game's lines, all inside it, that is one UTF-16 unit per character.

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class TypewritterEffectNew : public dw::Component {
  DW_COMPONENT(TypewritterEffectNew, dw::Component)
 public:
  /// The full text.
  std::string m_text;
  /// Seconds per revealed character; 0 or less shows the whole text on the first frame.
  float m_characterInterval = 0.05f;
  /// The text revealed so far.
  std::string m_partialText;
  /// Game time not yet spent on characters, in seconds.
  float m_cumulativeDeltaTime = 0.0f;
  /// The label that shows m_partialText.
  dw::Ref<dw::Text> m_label;

  template <class V>
  void Fields(V& v) {
    v("m_text", m_text);
    v("m_characterInterval", m_characterInterval);
    v("m_partialText", m_partialText);
    v("m_cumulativeDeltaTime", m_cumulativeDeltaTime);
    v("m_label", m_label);
  }

  /// Nothing revealed, no time banked.
  void Start() override;
  /// Banks the frame's game time, reveals a character for every full interval, shows the result.
  void Update() override;
};

}  // namespace game
