/*
 * Filters trace categories, stores formatted lines and hands them on in the order written. Write
 * only appends to the history; Flush emits what has not gone out yet and moves a mark forward, so
 * flushed lines stay readable in the history. Everything except the per-thread text buffer sits in
 * one shared state object. Write does not check the category itself, so callers test Enabled
 * first, as DW_TRACE does.
 */
#include "platform/core/trace.h"

#include <cstdio>
#include <iterator>

#include "platform/core/time.h"

namespace dw {
namespace {
struct TraceState {
  std::vector<std::string> enabled;
  bool all = false;
  // Lines not flushed yet: the tail of `history` from `unflushed` on, after the lines in
  // `cleared` (unflushed lines whose history was cleared before the flush).
  size_t unflushed = 0;
  TextLines cleared;
  TextLines history;
  std::function<void(const std::string&)> sink;
  // Reused to format each line and to hand each flushed line to the sink.
  fmt::memory_buffer scratch;
  std::string sunk;
};
TraceState& S() {
  static TraceState s;
  return s;
}
}  // namespace

// Separate from the scratch buffer in TraceState, because Write clears that one while its argument
// may still point into this text.
fmt::memory_buffer& detail::ThisThreadTraceText() {
  thread_local fmt::memory_buffer text;
  return text;
}

void Trace::Enable(std::string_view categories) {
  TraceState& s = S();
  s.enabled.clear();
  s.all = false;
  size_t start = 0;
  // For "scene, audio" the first pass takes "scene" and moves start to 6; the second trims "
  // audio", finds no comma and sets start to 13, past the size of 12, which ends the loop. Empty
  // names are skipped.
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
  TraceState& s = S();
  s.scratch.clear();
  fmt::format_to(std::back_inserter(s.scratch), "t={:.3f} f={} {} {}", Time::time, Time::frameCount, category,
                 what);
  if (s.history.empty()) s.history.reserve(4096, 256 * 1024);
  s.history.push_back(std::string_view(s.scratch.data(), s.scratch.size()));
}

void Trace::Flush() {
  TraceState& s = S();
  auto emit = [&s](std::string_view line) {
    if (s.sink) {
      s.sunk.assign(line);
      s.sink(s.sunk);
    } else {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
  };
  // These lines were written before anything now in the history, so they go out first.
  for (size_t i = 0; i < s.cleared.size(); ++i) emit(s.cleared[i]);
  s.cleared.clear();
  for (size_t i = s.unflushed; i < s.history.size(); ++i) emit(s.history[i]);
  s.unflushed = s.history.size();
  if (!s.sink) std::fflush(stdout);
}

void Trace::SetSink(std::function<void(const std::string&)> sink) { S().sink = std::move(sink); }
const TextLines& Trace::History() { return S().history; }
void Trace::ClearHistory() {
  TraceState& s = S();
  for (size_t i = s.unflushed; i < s.history.size(); ++i) s.cleared.push_back(s.history[i]);
  s.history.clear();
  s.unflushed = 0;
}

}  // namespace dw
