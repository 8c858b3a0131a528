#pragma once
// Where a piece of text is written, for tests that check the "file:line:column" of a message.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace dwtest {

/// "line:column" (1-based, counting characters) of the first occurrence of `snippet` in `text`.
inline std::string LineColumn(const std::string& text, const std::string& snippet) {
  size_t offset = text.find(snippet);
  EXPECT_NE(offset, std::string::npos) << snippet;
  if (offset == std::string::npos) return "?";
  int line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return fmt::format("{}:{}", line, column);
}

}  // namespace dwtest
