/*
 * Puts the process-wide assert handler, log, trace, random seed and event list into a known state
 * before each engine is built, and undoes the handler, sink, trace and log settings afterwards.
 * Tests then drive that engine frame by frame and count the trace lines it leaves.
 */
#include "engine_fixture.h"

#include "platform/core/assert.h"
#include "platform/core/random.h"

namespace dwtest {

std::vector<std::string>& EventRecorder::Events() {
  static std::vector<std::string> events;
  return events;
}

EngineTest::EngineTest() {
  dw::SetAssertHandler([](std::string_view expr, std::string_view file, int line, std::string_view msg) {
    ADD_FAILURE_AT(std::string(file).c_str(), line) << "DW_ASSERT(" << expr << ") failed: " << msg;
  });
  dw::SetLogToStderr(false);
  dw::Trace::Enable("");
  dw::Trace::ClearHistory();
  dw::Random::Seed(1);
  EventRecorder::Clear();
  engine_ = std::make_unique<dw::Engine>();
}

EngineTest::~EngineTest() {
  // The engine goes first, while the assert handler and trace sink still stand; the sink holds
  // this fixture.
  engine_.reset();
  dw::Trace::Flush();
  dw::Trace::SetSink({});
  dw::Trace::Enable("");
  dw::SetLogToStderr(true);
  dw::SetAssertHandler({});
}

void EngineTest::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void EngineTest::StepSeconds(double seconds, float dt) {
  // The 1e-9 absorbs rounding in the summed time, which could otherwise cost an extra frame.
  double end = dw::Time::unscaledTime + seconds - 1e-9;
  while (dw::Time::unscaledTime < end) engine_->Frame(dt);
}

void EngineTest::CaptureTrace(const std::string& categories) {
  dw::Trace::Enable(categories);
  dw::Trace::SetSink([this](const std::string& line) { traceLines_.push_back(line); });
}

int EngineTest::TraceCount(const std::string& text) const {
  int n = 0;
  for (const auto& l : traceLines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace dwtest
