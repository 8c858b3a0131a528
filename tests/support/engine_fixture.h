#pragma once
// EngineTest: a fixture with a fresh engine, a log capture, and helpers that step frames on a
// fixed frame time. Failed DW_ASSERTs become test failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace dwtest {

inline constexpr float kFrame60 = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  dw::Engine& engine() { return *engine_; }
  /// Runs `frames` frames of `dt` seconds.
  void Step(int frames = 1, float dt = kFrame60);
  /// Runs frames of `dt` until at least `seconds` of unscaled time have passed.
  void StepSeconds(double seconds, float dt = kFrame60);
  /// Runs frames until `done` holds or `maxFrames` frames have run; returns the frames run.
  template <class F>
  int StepUntil(F done, int maxFrames = 10000, float dt = kFrame60) {
    int n = 0;
    while (!done() && n < maxFrames) {
      engine_->Frame(dt);
      ++n;
    }
    return n;
  }
  /// Switches trace categories on for this test and collects their lines.
  void CaptureTrace(const std::string& categories);
  const std::vector<std::string>& traceLines() const { return traceLines_; }
  /// Trace lines that contain `text`.
  int TraceCount(const std::string& text) const;

  dw::LogCapture log;

 private:
  std::unique_ptr<dw::Engine> engine_;
  std::vector<std::string> traceLines_;
};

/// A shared list of events that test components append to, to check call order.
struct EventRecorder {
  static std::vector<std::string>& Events();
  static void Add(std::string e) { Events().push_back(std::move(e)); }
  static void Clear() { Events().clear(); }
};

}  // namespace dwtest
