// Lines kept end to end in one buffer: each reads back whole after the buffer has grown, and
// lines written after a clear never show text of the lines before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/text_lines.h"

namespace {

TEST(TextLinesTest, LinesReadBackWholeAfterTheBufferGrows) {
  dw::TextLines lines;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    // Empty lines, short ones and ones longer than a short string, mixed.
    expected.push_back(i % 7 == 0
                           ? std::string()
                           : std::string(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26)));
    lines.push_back(expected.back());
  }
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected);
}

TEST(TextLinesTest, LinesAfterAClearHoldOnlyTheirOwnText) {
  dw::TextLines lines;
  lines.push_back("a long first line that fills the buffer well past a short one");
  lines.push_back("second");
  lines.clear();
  EXPECT_TRUE(lines.empty());
  lines.push_back("x");
  lines.push_back("");
  lines.push_back("yz");
  EXPECT_EQ(lines, (std::vector<std::string>{"x", "", "yz"}));
}

}  // namespace
