/*
 * Collects frame durations, present times and debug lines, and turns them into the panel that Draw
 * records into a Draw2D list. Durations and present times go into two fixed rings that the graph
 * and the fps, median and p99 figures read back. While the panel is hidden, GatherLines and Draw
 * return at once, yet the Record calls still fill the rings, so the graph has a history when the
 * panel opens.
 */
#include "platform/render/debug_overlay.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/time.h"
#include "platform/render/draw2d.h"

namespace dw {

void DebugOverlay::SetVisible(bool on) {
  // Setting the state it already has stops here, so listeners hear only real changes.
  if (on == visible_) return;
  visible_ = on;
  for (const VisibilityListener& listener : visibilityListeners_)
    if (listener) listener(on);
}

void DebugOverlay::AddVisibilityListener(VisibilityListener listener) {
  visibilityListeners_.push_back(std::move(listener));
}

void DebugOverlay::AddLineSource(std::string name, LineSource source) {
  sources_.emplace_back(std::move(name), std::move(source));
}

// The result points at lines_, which the next visible call clears and refills, so use it before
// then.
const DebugLines* DebugOverlay::GatherLines() {
  if (!visible_) return nullptr;
  lines_.Clear();
  for (auto& [name, source] : sources_)
    if (source) source(lines_);
  return &lines_;
}

void DebugOverlay::RecordFrame(float ms) {
  // head_ is the slot to write next. Once recorded_ reaches the ring's size, that slot holds the
  // oldest value, which is overwritten.
  history_[head_] = ms;
  head_ = (head_ + 1) % history_.size();
  if (recorded_ < history_.size()) ++recorded_;
}

void DebugOverlay::RecordPresented(double wallSeconds) {
  presented_[presentHead_] = wallSeconds;
  presentHead_ = (presentHead_ + 1) % presented_.size();
  if (presentCount_ < presented_.size()) ++presentCount_;
}

float DebugOverlay::PresentedFps() const {
  if (presentCount_ < 2) return 0.0f;
  const size_t n = presented_.size();
  // The newest entry sits one behind presentHead_. Adding n first keeps the unsigned sum from
  // dropping below zero: head 0 with n = 256 gives slot 255.
  const double last = presented_[(presentHead_ + n - 1) % n];
  // Back from the newest present to the oldest one within a second of it.
  size_t intervals = 0;
  double first = last;
  for (size_t k = 2; k <= presentCount_; ++k) {
    double t = presented_[(presentHead_ + n - k) % n];
    // Presents at 0, 0.5 and 1.0 s give two intervals over one second, so 2 fps.
    if (last - t > 1.0) break;
    first = t;
    ++intervals;
  }
  if (intervals == 0) {  // slower than one frame a second
    // Even the previous present is over a second old, so that single gap sets the rate: 2 s apart
    // gives 0.5 fps.
    double previous = presented_[(presentHead_ + n - 2) % n];
    return last > previous ? static_cast<float>(1.0 / (last - previous)) : 0.0f;
  }
  return last > first ? static_cast<float>(static_cast<double>(intervals) / (last - first)) : 0.0f;
}

float DebugOverlay::MedianMs() const {
  if (recorded_ == 0) return 0.0f;
  // Until the ring is full, the written values fill its first recorded_ slots; the rest are still
  // the initial zeros and must stay out.
  std::vector<float> v(history_.begin(), history_.begin() + static_cast<long>(recorded_));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  // With an even count this is the upper of the two middle values: index 2 of 4.
  return v[v.size() / 2];
}

float DebugOverlay::P99Ms() const {
  if (recorded_ == 0) return 0.0f;
  std::vector<float> v(history_.begin(), history_.begin() + static_cast<long>(recorded_));
  std::sort(v.begin(), v.end());
  // For a full ring of 240 this is index 237, the third largest value.
  return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
}

std::string DebugOverlay::ProfileLines(int count) {
  const long long frames = Profiler::frames() - profileFrames_;
  // A Reset in between starts the figures afresh.
  if (frames < 0) profileTotals_.fill(0.0);
  // After a reset the profiler's current frame count is the whole span, matching the totals just
  // zeroed.
  const long long span = frames < 0 ? Profiler::frames() : frames;
  std::array<std::pair<double, int>, Profiler::kMaxScopes> means{};
  int n = 0;
  for (int i = 0; i < Profiler::scopeCount(); ++i) {
    const double total = Profiler::scope(i).totalMs;
    const double ms =
        span > 0 ? (total - profileTotals_[static_cast<size_t>(i)]) / static_cast<double>(span) : 0.0;
    // Stored for scopes under the threshold too, so the next call measures only time added after
    // this one.
    profileTotals_[static_cast<size_t>(i)] = total;
    if (ms >= 0.01) means[static_cast<size_t>(n++)] = {ms, i};
  }
  profileFrames_ = Profiler::frames();
  std::sort(means.begin(), means.begin() + n, [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out;
  for (int k = 0; k < std::min(n, count); ++k)
    out += fmt::format("\n{:.2f} ms  {}", means[static_cast<size_t>(k)].first,
                       Profiler::scope(means[static_cast<size_t>(k)].second).name.data());
  return out;
}

void DebugOverlay::Draw(Draw2D& out, const RenderStats& stats, size_t objectCount) {
  if (!visible_) return;
  const float x = 10, y = 10, w = 360, graphH = 60;
  // The text changes twice a second so its texture is not redrawn every frame.
  if (lastTextUpdate_ < 0 || Time::realtimeSinceStartup - lastTextUpdate_ >= 0.5) {
    lastTextUpdate_ = Time::realtimeSinceStartup;
    float median = MedianMs();
    text_ = fmt::format(
        "{:.0f} fps  frame median {:.1f} ms  p99 {:.1f} ms\n"
        "objects {}  renderers {} (culled {})\n"
        "draw calls {}  triangles {}\n"
        "lights {}  particles {}  filters {}",
        PresentedFps(), median, P99Ms(), objectCount, stats.meshRenderers, stats.culled, stats.drawCalls,
        stats.triangles, stats.lights, stats.particles, stats.screenFilters);
    for (const auto& [name, source] : sources_) text_ += "  [" + name + "]";
    text_ += ProfileLines(8);
  }
  Vec2 textSize = Draw2D::MeasureText(text_, 16);
  float h = graphH + 16 + std::max(textSize.y, 60.0f);
  out.Rect({x, y, w, h}, {0, 0, 0, 0.65f});
  float gx = x + 8, gy = y + 8, gw = w - 16;
  // Bars of the last frames, 33 ms at the top; the line marks 16.7 ms (60 fps).
  size_t n = std::min<size_t>(recorded_, 120);
  float barW = gw / 120.0f;
  for (size_t i = 0; i < n; ++i) {
    // Runs from the oldest shown frame to the newest: with head_ 0, 240 slots and n = 120, i = 0
    // reads slot 120 and i = 119 reads slot 239.
    size_t idx = (head_ + history_.size() - n + i) % history_.size();
    float ms = history_[idx];
    // Frames over 33.3 ms are cut at full height; 16.65 ms reaches half, where the line is drawn.
    float bh = std::min(ms / 33.3f, 1.0f) * graphH;
    Color c = ms <= 16.7f ? Color{0.3f, 0.9f, 0.4f, 0.9f}
                          : (ms <= 33.3f ? Color{1, 0.8f, 0.2f, 0.9f} : Color{1, 0.3f, 0.2f, 0.9f});
    out.Rect({gx + i * barW, gy + graphH - bh, std::max(barW - 1, 1.0f), bh}, c);
  }
  out.Rect({gx, gy + graphH * 0.5f, gw, 1}, {1, 1, 1, 0.5f});
  out.Text(gx, gy + graphH + 8, text_, 16, {0.9f, 0.95f, 1.0f, 1.0f});
}

}  // namespace dw
