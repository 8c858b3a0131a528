/*
 * Scans a JSON text once, at construction, and records the byte offset of each value or member
 * under its JSON pointer. SkipSpace, String and Value share the cursor at_ and leave it just past
 * what they consumed, which lets Value recurse. Find turns an offset into a line and column only
 * on request.
 */
#include "platform/anim/internal/json_positions.h"

namespace dw::anim {

TextPosition PositionOfOffset(std::string_view text, size_t offset) {
  TextPosition p;
  if (offset > text.size()) offset = text.size();
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

JsonPositions::JsonPositions(std::string_view text) : text_(text) {
  SkipSpace();
  Value("");
}

// Drops the last token until a recorded pointer is left: "/states/1/clip", "/states/1", "/states",
// "". A non-empty pointer needs a '/', since erase throws on npos.
TextPosition JsonPositions::Find(std::string_view pointer) const {
  std::string p(pointer);
  for (;;) {
    auto it = offsets_.find(p);
    if (it != offsets_.end()) return PositionOfOffset(text_, it->second);
    if (p.empty()) return {};
    p.erase(p.rfind('/'));
  }
}

void JsonPositions::SkipSpace() {
  while (at_ < text_.size()) {
    char c = text_[at_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++at_;
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
      while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
      size_t end = text_.find("*/", at_ + 2);
      at_ = end == std::string_view::npos ? text_.size() : end + 2;
    } else {
      return;
    }
  }
}

void JsonPositions::String() {
  // A backslash skips two bytes, so an escaped quote does not end the string.
  ++at_;  // opening quote
  while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
  ++at_;
}

// Keys are escaped as JSON pointers expect ("~0" for '~', "~1" for '/').
static std::string PointerToken(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

void JsonPositions::Value(const std::string& pointer) {
  if (at_ >= text_.size()) return;
  offsets_.try_emplace(pointer, at_);
  char c = text_[at_];
  if (c == '{') {
    ++at_;
    SkipSpace();
    while (at_ < text_.size() && text_[at_] != '}') {
      size_t keyStart = at_;
      String();
      // Keys with escapes are rare in our files; they are looked up by their raw text.
      std::string key = PointerToken(text_.substr(keyStart + 1, at_ - keyStart - 2));
      std::string child = pointer + "/" + key;
      // Recorded before Value(child) runs: try_emplace keeps the first offset, so the member stays
      // at its key, and a repeated key keeps its first place.
      offsets_.try_emplace(child, keyStart);
      SkipSpace();
      ++at_;  // ':'
      SkipSpace();
      Value(child);
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') ++at_;
      SkipSpace();
    }
    ++at_;
  } else if (c == '[') {
    ++at_;
    SkipSpace();
    int index = 0;
    while (at_ < text_.size() && text_[at_] != ']') {
      Value(pointer + "/" + std::to_string(index++));
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') ++at_;
      SkipSpace();
    }
    ++at_;
  } else if (c == '"') {
    String();
  } else {
    // Stops at '/' too, because a comment may follow a number or literal directly.
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
           text_[at_] != ' ' && text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\t' &&
           text_[at_] != '/')
      ++at_;
  }
}

}  // namespace dw::anim
