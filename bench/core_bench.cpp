// Cost of the engine loop: 1,000 objects with an Update component and 100 running routines.
// Reports nanoseconds per component update and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

class Spinner : public dw::Component {
  DW_COMPONENT(Spinner, dw::Component)
 public:
  float angle = 0;
  void Update() override { angle += 90.0f * dw::Time::deltaTime; }
};

class Pulse : public dw::Component {
  DW_COMPONENT(Pulse, dw::Component)
 public:
  int beats = 0;
  // Never finishes: a beat is counted after 0.1 s, about six frames at 1/60 s, then one more frame
  // is given up before the next wait, so both kinds of wait stay in use while the engine runs.
  dw::Routine Beat() {
    for (;;) {
      co_await dw::Wait(0.1);
      ++beats;
      co_await dw::NextFrame();
    }
  }
};

void BM_Frame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  dw::SetLogToStderr(false);
  dw::Engine engine;
  for (int i = 0; i < objects; ++i) engine.CreateObject("Spinner")->AddComponent<Spinner>();
  for (int i = 0; i < 100; ++i) {
    auto* p = engine.CreateObject("Pulse")->AddComponent<Pulse>();
    p->StartRoutine(p->Beat());
  }
  // 120 frames are two simulated seconds, in which each Pulse goes round its loop over a dozen
  // times, so first-use allocations fall before allocBefore is read.
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);  // warm up
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  long long allocs = dwbench::Allocations() - allocBefore;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
  // kIsRate with kInvert shows elapsed time divided by this count: a 50 microsecond frame with
  // 1,000 objects gives 50 ns. The time includes the Pulse routines' share.
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(frames) * objects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("1,000 updates + 100 routines per frame");
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
