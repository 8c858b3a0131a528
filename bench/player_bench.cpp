// One player walking, jumping and looking in a lit room: the player from the game's template on
// the real character controller, the HUD's stick and look area, input fed through the action map
// (W and S held in turns, Space every second, the held mouse moving every frame). Reports the
// cost of a whole frame at 60 frames per second and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "game.h"
#include "game_bench_fixture.h"
#include "platform/app/platform_setup.h"
#include "platform/app/ui_bridge.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/input/action_map.h"
#include "platform/physics/physics_world.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "player/player_movement.h"
#include "ui/ui_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Room : dwbench::GameBench {
  game::PlayerMovement* player = nullptr;
  long long frame = 0;

  Room() : GameBench({"dw-player-bench", false, std::nullopt}) {
    LoadScene(DW_PLAYER_ROOM, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    player = engine->Find("player")->GetComponent<game::PlayerMovement>();
    player->velocity = dw::Vec3(0.0f, -40.0f, 0.0f);
    input->SetPointerCaptured(true);
    for (int i = 0; i < 600; ++i) Frame();  // warm: pools, contact pairs, sounds and queues fill
  }

  // Two seconds forward, two back, a jump every second, the view sweeping left and right.
  void Frame() {
    const long long t = frame % 240;
    if (t == 0) input->FeedKey(dw::Key::W, true);
    if (t == 120) {
      input->FeedKey(dw::Key::W, false);
      input->FeedKey(dw::Key::S, true);
    }
    if (t == 239) input->FeedKey(dw::Key::S, false);
    if (frame % 60 == 30) input->FeedKey(dw::Key::Space, true);
    if (frame % 60 == 31) input->FeedKey(dw::Key::Space, false);
    input->FeedLookDelta(dw::Vec2(t < 120 ? 4.0f : -4.0f, 0.0f));
    engine->Frame(kFrame);
    ++frame;
  }
};

void BM_PlayerFrame(benchmark::State& state) {
  Room room;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    room.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["yaw"] = room.player->setCamControl->tempCamTarget.y;
  benchmark::DoNotOptimize(room.player->transform()->position());
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
