/*
 * Parses JSON text and turns a parse exception into an Error, with the parser's byte position
 * converted to a line and column.
 */
#include "platform/services/internal/json_text.h"

#include <fmt/format.h>

namespace dw {

Result<nlohmann::json> ParseJsonText(std::string_view text, std::string_view origin, bool quoteText) {
  try {
    return nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    size_t offset = e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : 0;
    int line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    if (!quoteText) return Error{fmt::format("{}:{}:{}: not valid JSON", origin, line, column)};
    std::string what = e.what();
    // The parser's text starts with its own position; ours replaces it.
    if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    return Error{fmt::format("{}:{}:{}: not valid JSON: {}", origin, line, column, what)};
  }
}

}  // namespace dw
