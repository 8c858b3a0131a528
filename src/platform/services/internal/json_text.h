#pragma once
// Parsing of the services' JSON files with messages that give the line and column.

#include <nlohmann/json.hpp>

#include <string_view>

#include "platform/core/result.h"

namespace dw {

/// Parses `text` (comments allowed). On failure the message is "<origin>:<line>:<column>: ...";
/// with `quoteText` false it leaves out the parser's own words, which quote the text near the
/// fault (a keys file must not have a key copied into a log line).
Result<nlohmann::json> ParseJsonText(std::string_view text, std::string_view origin, bool quoteText = true);

}  // namespace dw
