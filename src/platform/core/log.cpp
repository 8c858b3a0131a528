/*
 * Sends each log line to stderr while that is on, to the registered captures and to the "log"
 * trace when enabled. A LogCapture adds its own pointer when constructed and removes it when
 * destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/trace.h"

namespace dw {
namespace {
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
bool& ToStderr() {
  static bool on = true;
  return on;
}
}  // namespace

detail::LogScratch& detail::ThisThreadLogScratch() {
  thread_local LogScratch scratch;
  return scratch;
}

void SetLogToStderr(bool on) { ToStderr() = on; }

void LogLine(std::string_view line) {
  if (ToStderr()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  for (LogCapture* c : Captures()) c->lines_.emplace_back(line);
  if (Trace::Enabled("log")) Trace::Write("log", line);
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& v = Captures();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(
      lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace dw
