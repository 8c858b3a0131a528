/*
 * Appends lines to one shared buffer and records where each ends. After "ab" and "cde", ends_
 * holds 2 and 5.
 */
#include "platform/core/text_lines.h"

#include <algorithm>

namespace dw {

void TextLines::push_back(std::string_view line) {
  text_.append(line);
  ends_.push_back(text_.size());
}

void TextLines::clear() {
  text_.clear();
  ends_.clear();
}

void TextLines::reserve(size_t lines, size_t chars) {
  ends_.reserve(lines);
  text_.reserve(chars);
}

bool operator==(const TextLines& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace dw
