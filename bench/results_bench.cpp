// The win screen of content/scenes/game.json shown after chapter 1, the whole game running, its
// reward wheel's needle swinging (the animator moving it and firing an event at every segment
// it passes). Reports per steady frame the whole game frame (frame_us), building the UI's draw
// list (ui_us), heap allocations in both (allocs_per_frame) and the segment events seen.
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
#include "ui/anim_rewards.h"
#include "ui/ui_manager.h"
#include "ui/win_ui.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct ResultsGame : dwbench::GameBench {
  game::WinUI* win = nullptr;

  ResultsGame() : GameBench({"dw-results-bench", true, ""}) {
    LoadScene(DW_CONTENT_DIR "/scenes/game.json", kFrame);
    // Chapter 1 as the home screen's play button starts it, the suggestion closed.
    PlayFirstChapter();
    for (int i = 0; i < 90; ++i) engine->Frame(kFrame);
    // The chapter won: the win screen with its wheel swinging.
    game::UIManager::ins->ShowUI(game::MenuUI::WinUI);
    win = game::UIManager::ins->winUI;
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    WaitForQuietWorkers();
  }
};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_WinScreenWheel(benchmark::State& state) {
  ResultsGame game;
  game::AnimRewards& wheel = *game.win->animRewards;
  dw::UiDrawList list;
  double whole = 0, ui = 0;
  long long allocs = 0, changes = 0;
  float last = wheel.rewardLimit;
  auto one = [&] {
    const long long before = dwbench::Allocations();
    const Clock::time_point start = Clock::now();
    game.engine->Frame(kFrame);
    const Clock::time_point framed = Clock::now();
    game.ui->BuildDrawList(list);
    const Clock::time_point built = Clock::now();
    allocs += dwbench::Allocations() - before;
    whole += Us(framed - start);
    ui += Us(built - framed);
    if (wheel.rewardLimit != last) ++changes;
    last = wheel.rewardLimit;
  };
  for (int i = 0; i < 240; ++i) one();  // warm up: two swings, glyphs rasterised
  whole = ui = 0;
  allocs = changes = 0;
  long long frames = 0;
  for (auto _ : state) {
    one();
    ++frames;
  }
  if (!game.win->gameObject()->activeInHierarchy()) state.SkipWithError("the win screen is not shown");
  if (frames > 240 && changes == 0) state.SkipWithError("the needle reported no segment");
  const double n = frames ? double(frames) : 1.0;
  state.counters["frame_us"] = whole / n;
  state.counters["ui_us"] = ui / n;
  state.counters["allocs_per_frame"] = double(allocs) / n;
  state.counters["segment_events"] = double(changes);
  state.SetLabel("game scene's win screen, the reward wheel swinging");
}
BENCHMARK(BM_WinScreenWheel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
