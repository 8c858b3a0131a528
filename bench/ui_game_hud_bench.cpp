// The real gameplay HUD of content/scenes/game.json in chapter 1, the whole game running, with
// one finger dragging every frame on the look area (0) or on the stick (1). Reports, per steady
// frame, the UI's own work: pointer routing (the event system's input step) plus layout and the
// draw list (ui_us), recording the draw list into the 2D overlay (record_us), GamePlayUI's own
// per-frame step (hud_update_us), heap allocations in those (allocs_per_frame) and the draw
// batches; the whole game frame (frame_us) is reported alongside.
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
#include "platform/ui/floating_joystick.h"
#include "platform/ui/ui_drawing.h"
#include "player/fixed_touch_field.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

/// Notes the clock and the allocation count when its input step runs; one goes just before the
/// event system and one just after, so the pair brackets the UI's pointer routing.
class Probe : public dw::EngineSystem {
 public:
  void Input() override {
    at = Clock::now();
    allocations = dwbench::Allocations();
  }
  Clock::time_point at;
  long long allocations = 0;
};

struct GameHud : dwbench::GameBench {
  Probe* before = nullptr;
  Probe* after = nullptr;
  game::GamePlayUI* hud = nullptr;

  GameHud() : GameBench({"dw-game-hud-bench", false, ""}) {
    before = &engine->AddSystem<Probe>(dw::SystemOrder::kEventSystem - 1);
    after = &engine->AddSystem<Probe>(dw::SystemOrder::kEventSystem + 1);
    LoadScene(DW_CONTENT_DIR "/scenes/game.json", kFrame);
    // Chapter 1 as the home screen's play button starts it, the suggestion closed.
    PlayFirstChapter();
    for (int i = 0; i < 90; ++i) engine->Frame(kFrame);
    hud = game::UIManager::ins->gamePlay;
    hud->HideShowSuggest();
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    WaitForQuietWorkers();
  }
};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_GameHudDrag(benchmark::State& state) {
  GameHud game;
  const bool stick = state.range(0) == 1;
  // Screen pixels (bottom-left origin, the 1920 x 1080 reference screen): the look area is the
  // right half, the stick's area the lower left.
  const dw::Vec2 from = stick ? dw::Vec2(400, 300) : dw::Vec2(1400, 500);
  dw::UiDrawList list;
  dw::Draw2D overlay;
  game.input->FeedTouch(dw::TouchPhase::Began, 0, from);
  long long frame = 0;
  double ui = 0, record = 0, update = 0, whole = 0;
  long long uiAllocs = 0;
  float pushed = 0.0f;
  auto one = [&] {
    const float t = float(frame % 40) / 40.0f;
    const float swing = 120.0f * (t < 0.5f ? t : 1.0f - t);
    game.input->FeedTouch(dw::TouchPhase::Moved, 0, from + dw::Vec2(swing, 0.5f * swing));
    const Clock::time_point start = Clock::now();
    game.engine->Frame(kFrame);
    const Clock::time_point framed = Clock::now();
    const long long allocsBefore = dwbench::Allocations();
    game.ui->BuildDrawList(list);
    const Clock::time_point built = Clock::now();
    overlay.Begin(1920, 1080);
    dw::DrawUiList(list, overlay);
    const Clock::time_point recorded = Clock::now();
    // GamePlayUI's own step has no effect without a press or a key, so running it once more
    // outside the frame measures it without changing the run.
    constexpr int kUpdates = 64;
    for (int i = 0; i < kUpdates; ++i) game.hud->Update();
    const Clock::time_point updated = Clock::now();
    ui += Us(game.after->at - game.before->at) + Us(built - framed);
    record += Us(recorded - built);
    update += Us(updated - recorded) / kUpdates;
    whole += Us(framed - start);
    uiAllocs +=
        (game.after->allocations - game.before->allocations) + (dwbench::Allocations() - allocsBefore);
    if (const dw::FloatingJoystick* j = game.hud->floatingJoystick)
      pushed = std::max(pushed, glm::length(j->Direction()));
    ++frame;
  };
  for (int i = 0; i < 120; ++i) one();  // warm up: glyphs rasterised, storage grown
  ui = record = update = whole = 0;
  uiAllocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    one();
    ++frames;
  }
  // The finger must still be where it was put, or the run measured an idle HUD.
  const dw::FloatingJoystick* joystick = game.hud->floatingJoystick;
  const game::FixedTouchField* look = game.hud->fixedTouchField;
  if (stick ? !(joystick && joystick->isHeld() && pushed > 0.1f)
            : !(look && look->Pressed && game.ui->IsPointerOverUi(0)))
    state.SkipWithError("the finger does not hold the stick or the look area");
  if (!game.hud->gameObject()->activeInHierarchy()) state.SkipWithError("the HUD is not shown");
  const double n = frames ? double(frames) : 1.0;
  state.counters["ui_us"] = ui / n;
  state.counters["record_us"] = record / n;
  state.counters["hud_update_us"] = update / n;
  state.counters["frame_us"] = whole / n;
  state.counters["allocs_per_frame"] = double(uiAllocs) / n;
  state.counters["quads"] = double(list.quads.size());
  state.counters["batches"] = double(list.batches.size());
  state.counters["overlay_batches"] = double(overlay.batches().size());
  state.SetLabel(stick ? "game scene's HUD, one finger dragging the stick"
                       : "game scene's HUD, one finger dragging on the look area");
}
BENCHMARK(BM_GameHudDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
