// A chapter's set dressing looping: 4 fans cycling, 10 flickering roads, 10 blinking lamps, 3
// televisions and 10 scrolling textures. Reports the cost of a frame at 60 frames per second and
// heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "alloc_counter.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/physics/physics_world.h"
#include "platform/render/register_render_types.h"
#include "platform/tween/tween_system.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

struct Room {
  std::unique_ptr<dw::Engine> engine;

  Room() {
    dw::SetLogToStderr(false);
    dw::RegisterPlatformTypes();
    dw::RegisterRenderTypes();
    game::RegisterGameTypes();
    engine = std::make_unique<dw::Engine>();
    dw::TweenSystem::Install(*engine);
    engine->AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
    (void)dw::LoadPlatformAssets(DW_CONTENT_DIR);
    auto& content = engine->AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
    auto scene = content.LoadScene(DW_SET_DRESSING_ROOM);
    if (!scene) Fail(scene.error());
    engine->InstantiateAll(**scene);
    for (int i = 0; i < 600; ++i) engine->Frame(kFrame);
  }
};

void BM_SetDressingFrame(benchmark::State& state) {
  static Room room;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    room.engine->Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_SetDressingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
