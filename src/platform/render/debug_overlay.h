#pragma once
// DebugOverlay: the F3 panel: a graph of recent frame times, frames per second, counts of
// objects, draw calls, triangles, lights and particles, the slowest profiled scopes (system
// phases, hook walks), and the debug lines of the registered sources (physics colliders,
// navigation paths) drawn over the view.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/render/debug_lines.h"
#include "platform/render/render_stats.h"

namespace dw {

class Draw2D;

class DebugOverlay {
 public:
  using LineSource = std::function<void(DebugLines&)>;
  using VisibilityListener = std::function<void(bool visible)>;

  bool visible() const { return visible_; }
  /// Shows or hides the panel; listeners hear of every change.
  void SetVisible(bool on);
  void Toggle() { SetVisible(!visible_); }
  /// Calls `listener` whenever the panel is shown or hidden (so a source can start recording).
  void AddVisibilityListener(VisibilityListener listener);

  /// Adds a source of debug lines under a name shown in the panel ("physics", "nav").
  void AddLineSource(std::string name, LineSource source);
  /// Gathers this frame's lines from every source (only while visible).
  const DebugLines* GatherLines();

  /// Records the real duration of the last frame, in milliseconds.
  void RecordFrame(float milliseconds);
  /// Records that a frame reached the screen at `wallSeconds` (any steady clock).
  void RecordPresented(double wallSeconds);
  /// Frames that reached the screen per second over about the last second (0 before two did).
  float PresentedFps() const;
  /// Draws the panel for the stats of the previous frame.
  void Draw(Draw2D& out, const RenderStats& stats, size_t objectCount);

  /// Median and 99th percentile of the recorded frame times (ms).
  float MedianMs() const;
  float P99Ms() const;
  /// Lines of the slowest profiled scopes, mean ms per frame since the last call (at most
  /// `count`, none below 0.01 ms); empty when no frame was profiled since.
  std::string ProfileLines(int count);

 private:
  bool visible_ = false;
  std::vector<float> history_ = std::vector<float>(240, 0.0f);
  size_t head_ = 0;
  size_t recorded_ = 0;
  std::vector<double> presented_ = std::vector<double>(256, 0.0);  // a ring of present times
  size_t presentHead_ = 0;
  size_t presentCount_ = 0;
  std::vector<std::pair<std::string, LineSource>> sources_;
  std::vector<VisibilityListener> visibilityListeners_;
  DebugLines lines_;
  std::vector<float> sorted_;
  std::string text_;
  double lastTextUpdate_ = -1.0;
  std::array<double, Profiler::kMaxScopes> profileTotals_{};  // scope totals at the last ProfileLines
  long long profileFrames_ = 0;
};

}  // namespace dw
