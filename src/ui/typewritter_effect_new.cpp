/*
 * Reveals m_text through a time budget: Update banks each frame's time and spends one interval per
 * character. The byte length of m_partialText doubles as the read position, so it must remain a
 * prefix of m_text.
 */
#include "ui/typewritter_effect_new.h"

#include <algorithm>

#include "platform/core/time.h"

namespace game {

namespace {
/// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void TypewritterEffectNew::Start() {
  m_partialText.clear();
  m_partialText.reserve(m_text.size());
  m_cumulativeDeltaTime = 0.0f;
  if (dw::Text* label = m_label) label->text.reserve(m_text.size());
}

void TypewritterEffectNew::Update() {
  m_cumulativeDeltaTime += dw::Time::deltaTime;
  if (m_characterInterval <= 0.0f) {
    m_partialText = m_text;
  } else {
    // One frame can reveal several characters: 0.12 s banked at 0.05 s each gives two and carries
    // 0.02 s over.
    while (m_cumulativeDeltaTime >= m_characterInterval && m_partialText.size() < m_text.size()) {
      const size_t at = m_partialText.size();
      // Clipped to the bytes left, in case the text ends inside a sequence.
      const size_t length =
          std::min(SequenceLength(static_cast<unsigned char>(m_text[at])), m_text.size() - at);
      m_partialText.append(m_text, at, length);
      m_cumulativeDeltaTime -= m_characterInterval;
    }
  }
  if (dw::Text* label = m_label; label && label->text != m_partialText) label->text = m_partialText;
}

}  // namespace game
