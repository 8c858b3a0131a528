#pragma once
// The trace: one line per notable event, "t=<game time> f=<frame> <category> <what>", for
// scenario checks, tests and bug reports. Categories are switched on by name ("scene,audio",
// or "all"); a category that is off costs one comparison per event.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_lines.h"

namespace dw {

class Trace {
 public:
  /// Switches on the comma-separated categories (replacing the previous set); "" turns all off.
  static void Enable(std::string_view categories);
  /// True when `category` is on.
  static bool Enabled(std::string_view category);
  /// True when any category is on.
  static bool AnyEnabled();
  /// Appends one line (stamped with the current game time and frame) to this frame's buffer.
  static void Write(std::string_view category, std::string_view what);
  /// Hands the buffered lines to the sink (stdout unless replaced) and empties the buffer.
  static void Flush();
  /// Replaces the sink that receives flushed lines; an empty function restores stdout.
  static void SetSink(std::function<void(const std::string&)> sink);
  /// Every line written since the last ClearHistory (kept for scenario `expect` checks); a line
  /// read from it is valid until the next line is written.
  static const TextLines& History();
  static void ClearHistory();
  /// Formats a line "t=<time> f=<frame> <category> <what>" (exposed for tests).
  static std::string FormatLine(double time, long long frame, std::string_view category,
                                std::string_view what);
};

namespace detail {
/// The buffer TraceText formats in on this thread (one for every trace call site).
fmt::memory_buffer& ThisThreadTraceText();

/// Formats a trace line's text into a buffer of this thread that is reused line after line (a
/// line only allocates when it is longer than any before); the text lives until the next call.
template <class... Args>
std::string_view TraceText(fmt::format_string<Args...> format, Args&&... args) {
  fmt::memory_buffer& text = ThisThreadTraceText();
  text.clear();
  fmt::format_to(fmt::appender(text), format, std::forward<Args>(args)...);
  return {text.data(), text.size()};
}
}  // namespace detail

}  // namespace dw

/// Writes a formatted trace line when the category is on; the arguments are not evaluated
/// otherwise.
#define DW_TRACE(category, ...)                                                                             \
  do {                                                                                                      \
    if (::dw::Trace::Enabled(category)) ::dw::Trace::Write(category, ::dw::detail::TraceText(__VA_ARGS__)); \
  } while (0)
