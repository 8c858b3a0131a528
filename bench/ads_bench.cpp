// The in-game interstitial countdown of content/scenes/game.json in chapter 1, the whole game
// running with every ad handler registered (the network answers "no fill", so no card covers the
// game). The interval is 4 s, so every cycle has ticks that show the HUD panel. Reports the
// whole game frame between ticks (between_ns) and on a tick that shows the panel (panel_tick_ns),
// and heap allocations per frame between ticks (allocs_per_frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "game_bench_fixture.h"
#include "platform/core/engine.h"
#include "platform/input/action_map.h"
#include "platform/physics/physics_world.h"
#include "platform/render/draw2d.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_drawing.h"
#include "services/manager_ads.h"
#include "ui/ui_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct AdsGame : dwbench::GameBench {
  AdsGame() : GameBench({"dw-ads-bench", true, "nofill"}) {
    LoadScene(DW_CONTENT_DIR "/scenes/game.json", kFrame);
    // Chapter 1 as the home screen's play button starts it, the suggestion closed.
    PlayFirstChapter();
    game::ManagerAds::ins->timeShowAds = 4.0f;
    game::ManagerAds::ins->CheckShowAds(0.0f);
    for (int i = 0; i < 300; ++i) engine->Frame(kFrame);
    WaitForQuietWorkers();
  }
};

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_InGameCountdown(benchmark::State& state) {
  AdsGame game;
  game::ManagerAds& ads = *game::ManagerAds::ins;
  double between = 0, panel = 0;
  long long betweenFrames = 0, panelFrames = 0, allocs = 0;
  for (auto _ : state) {
    const float before = ads.timeShowAdsInGame;
    const long long allocated = dwbench::Allocations();
    const Clock::time_point start = Clock::now();
    game.engine->Frame(kFrame);
    const double ns = Ns(Clock::now() - start);
    const long long made = dwbench::Allocations() - allocated;
    const float after = ads.timeShowAdsInGame;
    if (after == before) {
      between += ns;
      allocs += made;
      ++betweenFrames;
    } else if (after > 0.0f && after <= 3.0f) {
      panel += ns;
      ++panelFrames;
    }
  }
  if (!game::GameController::ins->inGame) state.SkipWithError("the chapter is not running");
  state.counters["between_ns"] = betweenFrames ? between / double(betweenFrames) : 0.0;
  state.counters["panel_tick_ns"] = panelFrames ? panel / double(panelFrames) : 0.0;
  state.counters["panel_ticks"] = double(panelFrames);
  state.counters["allocs_per_frame"] = betweenFrames ? double(allocs) / double(betweenFrames) : 0.0;
  state.SetLabel("chapter 1 with the interstitial countdown running, every ad handler registered");
}
BENCHMARK(BM_InGameCountdown)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
