#pragma once
// The debug log: plain text lines. Every line goes to stderr (unless silenced), to every
// installed capture and, when the "log" trace category is on, to the trace.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// Writes one line to the debug log.
void LogLine(std::string_view line);

namespace detail {
/// The buffer Log formats in on this thread, reused line after line, and whether a Log call is
/// using it. One per thread for every Log call, so a first call of a new kind costs nothing.
struct LogScratch {
  fmt::memory_buffer line;
  bool busy = false;
};
LogScratch& ThisThreadLogScratch();
}  // namespace detail

/// Formats with fmt and writes one line to the debug log (formatted in a buffer of this thread
/// that is reused line after line; a log call made while it is in use formats its own).
template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
  detail::LogScratch& scratch = detail::ThisThreadLogScratch();
  if (scratch.busy) {
    LogLine(fmt::format(format, std::forward<Args>(args)...));
    return;
  }
  scratch.busy = true;
  scratch.line.clear();
  fmt::format_to(fmt::appender(scratch.line), format, std::forward<Args>(args)...);
  LogLine(std::string_view(scratch.line.data(), scratch.line.size()));
  scratch.busy = false;
}

/// Stops (false) or resumes (true) copying log lines to stderr; captures still receive them.
void SetLogToStderr(bool on);

/// Collects every log line written while it exists (tests match them). Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  /// Number of lines that contain `text`.
  int Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear() { lines_.clear(); }

 private:
  friend void LogLine(std::string_view);
  std::vector<std::string> lines_;
};

}  // namespace dw
