#include "platform/core/trace.h"

#include <cstdio>

#include "platform/core/time.h"

namespace dw {
namespace {
struct TraceState {
  std::vector<std::string> enabled;
  bool all = false;
  std::vector<std::string> buffer;
  std::vector<std::string> history;
  std::function<void(const std::string&)> sink;
};
TraceState& S() {
  static TraceState s;
  return s;
}
}  // namespace

void Trace::Enable(std::string_view categories) {
  TraceState& s = S();
  s.enabled.clear();
  s.all = false;
  size_t start = 0;
  while (start <= categories.size()) {
    size_t comma = categories.find(',', start);
    if (comma == std::string_view::npos) comma = categories.size();
    std::string_view name = categories.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == "all") s.all = true;
    else if (!name.empty()) s.enabled.emplace_back(name);
    start = comma + 1;
  }
}

bool Trace::Enabled(std::string_view category) {
  const TraceState& s = S();
  if (s.all) return true;
  for (const std::string& e : s.enabled)
    if (e == category) return true;
  return false;
}

bool Trace::AnyEnabled() { return S().all || !S().enabled.empty(); }

std::string Trace::FormatLine(double time, long long frame, std::string_view category,
                              std::string_view what) {
  return fmt::format("t={:.3f} f={} {} {}", time, frame, category, what);
}

void Trace::Write(std::string_view category, std::string_view what) {
  std::string line = FormatLine(Time::time, Time::frameCount, category, what);
  S().history.push_back(line);
  S().buffer.push_back(std::move(line));
}

void Trace::Flush() {
  TraceState& s = S();
  for (const std::string& line : s.buffer) {
    if (s.sink) {
      s.sink(line);
    } else {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
  }
  s.buffer.clear();
  if (!s.sink) std::fflush(stdout);
}

void Trace::SetSink(std::function<void(const std::string&)> sink) { S().sink = std::move(sink); }
const std::vector<std::string>& Trace::History() { return S().history; }
void Trace::ClearHistory() { S().history.clear(); }

}  // namespace dw
