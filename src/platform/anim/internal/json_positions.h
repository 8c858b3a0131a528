#pragma once
// Where each value of a JSON text starts, by JSON pointer ("/states/1/clip"). The JSON library
// keeps no positions, so loaders scan the text once more to name lines in their messages.

#include <string>
#include <string_view>
#include <unordered_map>

namespace dw::anim {

struct TextPosition {
  int line = 1;
  int column = 1;
};

/// Line and column (1-based) of a byte offset into `text`.
TextPosition PositionOfOffset(std::string_view text, size_t offset);

class JsonPositions {
 public:
  /// Scans `text`, which must already have parsed as JSON (comments allowed). Members are
  /// placed at their key, array items at their first character.
  explicit JsonPositions(std::string_view text);

  /// The position of `pointer`, or of its nearest ancestor that was found.
  TextPosition Find(std::string_view pointer) const;

 private:
  void SkipSpace();
  void Value(const std::string& pointer);
  void String();

  std::string_view text_;
  size_t at_ = 0;
  std::unordered_map<std::string, size_t> offsets_;
};

}  // namespace dw::anim
