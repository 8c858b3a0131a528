// Frame cost of the renderer at 1280x720: the demo scene and a 600-box hall with 8 lights.
// Each case runs the windowed loop for a fixed number of frames as fast as it can (waiting for
// the GPU to finish every frame) and reports the median and 99th percentile frame times, draw
// calls and heap allocations per steady frame (those of the GL driver included), counted from
// frame kWarmFrames on, so the window's and the driver's setup are not spread over the frames;
// the setup's allocations are reported on their own. Needs a display: tools/bench runs it under
// xvfb-run (SDL's off-screen driver draws nothing like a real one and is never used here).
#include <benchmark/benchmark.h>

#include <functional>

#include "alloc_counter.h"
#include "demo_scene.h"
#include "platform/app/windowed_runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera_system.h"

namespace {

constexpr long long kFrames = 600;
constexpr long long kWarmFrames = 60;  // shaders compiled, meshes and textures uploaded

void RunScene(benchmark::State& state, const std::function<void(dw::Engine&)>& build) {
  for (auto _ : state) {
    dw::Engine engine;
    engine.AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
    build(engine);
    dw::WindowedOptions o;
    o.width = 1280;
    o.height = 720;
    o.benchFrames = kFrames;
    long long allocBefore = dwbench::Allocations();
    long long allocWarm = 0, allocLast = 0;
    o.afterFrame = [&](long long frames) {
      if (frames == kWarmFrames) allocWarm = dwbench::Allocations();
      if (frames == kFrames) allocLast = dwbench::Allocations();
    };
    dw::WindowedResult r;
    if (dw::RunWindowed(engine, o, &r) != 0 || r.frames < kFrames) {
      state.SkipWithError("no display (run under xvfb-run -a)");
      return;
    }

    state.counters["median_ms"] = r.medianMs;
    state.counters["p99_ms"] = r.p99Ms;
    state.counters["draw_calls"] = r.meanDrawCalls;
    state.counters["allocs_per_steady_frame"] =
        static_cast<double>(allocLast - allocWarm) / static_cast<double>(kFrames - kWarmFrames);
    state.counters["setup_allocs"] = static_cast<double>(allocWarm - allocBefore);
    engine.Shutdown();
  }
}

void BM_DemoScene(benchmark::State& state) {
  RunScene(state, [](dw::Engine& e) { dw::BuildRenderDemoScene(e); });
}
void BM_LitBoxes600Lights8(benchmark::State& state) {
  RunScene(state, [](dw::Engine& e) { dw::BuildLitBoxesScene(e, 600, 8); });
}

// The demo scene stepped headless: what the render components cost a frame without drawing
// (the blender, the particles), and its heap allocations.
void BM_DemoSceneHeadless(benchmark::State& state) {
  dw::Engine engine;
  engine.AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
  dw::BuildRenderDemoScene(engine);
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(dwbench::Allocations() - allocBefore) / frames;
}
BENCHMARK(BM_DemoSceneHeadless)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DemoScene)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitBoxes600Lights8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  dw::SetLogToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
