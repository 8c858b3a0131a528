/*
 * Accumulates named timings and turns them into per-frame means and a text report. Slot hands out
 * an index for a name, Add sums time into that slot's running frame, and EndFrame moves the sum
 * into the last-frame and total figures. Everything lives in one static fixed-size table whose
 * slots are not given back, so an index stays good across Reset. Time added since the last
 * EndFrame is not yet in the means.
 */
#include "platform/core/profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace dw {
namespace {

struct Table {
  std::array<Profiler::Scope, Profiler::kMaxScopes> scopes{};
  int count = 0;
  long long frames = 0;
  bool fullReported = false;
};

Table& table() {
  static Table t;
  return t;
}

std::string_view NameOf(const Profiler::Scope& s) { return {s.name.data()}; }

}  // namespace

int Profiler::Slot(std::string_view name) {
  Table& t = table();
  // Cutting before the search makes names that share their first 47 characters share a slot, and
  // leaves room for the terminator written below.
  name = name.substr(0, kMaxNameLength);
  for (int i = 0; i < t.count; ++i)
    if (NameOf(t.scopes[static_cast<size_t>(i)]) == name) return i;
  if (t.count == kMaxScopes) {
    // The flag limits this to one line per process; Reset does not clear it.
    if (!t.fullReported) Log("profiler: all {} scope slots are taken; {} is not timed", kMaxScopes, name);
    t.fullReported = true;
    return -1;
  }
  Scope& s = t.scopes[static_cast<size_t>(t.count)];
  std::memcpy(s.name.data(), name.data(), name.size());
  s.name[name.size()] = '\0';
  return t.count++;
}

void Profiler::Add(int slot, double ms) {
  Table& t = table();
  // The -1 that Slot returns for a full table ends here.
  if (slot < 0 || slot >= t.count) return;
  Scope& s = t.scopes[static_cast<size_t>(slot)];
  s.frameMs += ms;
  ++s.calls;
}

void Profiler::EndFrame() {
  Table& t = table();
  for (int i = 0; i < t.count; ++i) {
    Scope& s = t.scopes[static_cast<size_t>(i)];
    // A scope that did not run this frame gets 0, because the previous close cleared frameMs.
    s.lastFrameMs = s.frameMs;
    s.totalMs += s.frameMs;
    s.frameMs = 0.0;
  }
  ++t.frames;
}

void Profiler::Reset() {
  Table& t = table();
  for (int i = 0; i < t.count; ++i) {
    Scope& s = t.scopes[static_cast<size_t>(i)];
    s.frameMs = s.lastFrameMs = s.totalMs = 0.0;
    s.calls = 0;
  }
  t.frames = 0;
}

long long Profiler::frames() { return table().frames; }
int Profiler::scopeCount() { return table().count; }
const Profiler::Scope& Profiler::scope(int slot) { return table().scopes[static_cast<size_t>(slot)]; }

double Profiler::MeanMs(std::string_view name) {
  const Table& t = table();
  if (t.frames == 0) return 0.0;
  for (int i = 0; i < t.count; ++i) {
    const Scope& s = t.scopes[static_cast<size_t>(i)];
    // The divisor is every closed frame, not just those the scope ran in: 6 ms in one frame out of
    // 3 gives 2 ms.
    if (NameOf(s) == name) return s.totalMs / static_cast<double>(t.frames);
  }
  return 0.0;
}

std::string Profiler::Report() {
  const Table& t = table();
  // At least 1, so a report before the first closed frame does not divide by zero.
  const double frames = static_cast<double>(std::max<long long>(t.frames, 1));
  std::vector<const Scope*> timed;
  for (int i = 0; i < t.count; ++i) {
    const Scope& s = t.scopes[static_cast<size_t>(i)];
    // Phases a system leaves empty still take a moment to call and time; not worth a line.
    if (s.calls > 0 && s.totalMs / frames >= kReportedMs) timed.push_back(&s);
  }
  std::stable_sort(timed.begin(), timed.end(),
                   [](const Scope* a, const Scope* b) { return a->totalMs > b->totalMs; });
  std::string out;
  for (const Scope* s : timed) out += fmt::format("{:<40} {:8.3f} ms\n", NameOf(*s), s->totalMs / frames);
  return out;
}

}  // namespace dw
