// The boss fight in the test arena: the boss awake and attacking, facing the player every frame,
// the player circling 5 m around a point 14 m in front of it at 3 m/s (out of the tongue's reach,
// and the spits land behind), so every 10 s a projectile flies and lands with its two effects.
// Reports the cost of a whole frame at 60 frames per second and heap allocations per frame
// (spawning a projectile and its effects allocates; the frames between spits should not).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "alloc_counter.h"
#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "game_bench_fixture.h"
#include "platform/core/engine.h"
#include "platform/input/action_map.h"
#include "platform/physics/physics_world.h"
#include "player/player_movement.h"
#include "ui/ui_manager.h"
#include "world/turtle_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRadius = 5.0f;
constexpr float kSpeed = 3.0f;

struct Arena : dwbench::GameBench {
  game::PlayerMovement* player = nullptr;
  game::TurtleController* boss = nullptr;
  float walked = 0.0f;

  Arena() : GameBench({"dw-boss-bench", true, std::nullopt}) {
    LoadScene(DW_BOSS_ROOM, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    player = game::GameController::ins->playerMovement.Get();
    dw::SceneObject* turtle = engine->Find("Map/Turtle");
    boss = turtle ? turtle->GetComponent<game::TurtleController>() : nullptr;
    if (!player || !boss) dwbench::Fail("no player or boss in the arena");
    // Wake the boss and walk in; the exit volume is switched off so the circle never leaves.
    for (const char* box : {"Map/Wake", "Map/Entry"}) {
      const dw::Vec3 at = engine->Find(box)->transform()->position();
      player->transform()->SetPosition({at.x, 0.05f, at.z});
      for (int i = 0; i < 6; ++i) engine->Frame(kFrame);
    }
    engine->Find("Map/Exit")->SetActive(false);
    for (int i = 0; i < 1800; ++i) Frame();  // warm: the first spits, pools and queues fill
    while (!ClipsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  static bool ClipsReady() {
    const game::AudioManager& audio = *game::AudioManager::ins;
    for (const game::Sound& sound : audio.sounds) {
      if (sound.clip && !sound.clip->ready()) return false;
    }
    return true;
  }

  void Frame() {
    walked += kSpeed * kFrame;
    const float a = walked / kRadius;
    player->transform()->SetPosition(dw::Vec3(kRadius * std::cos(a), 0.05f, 6.0f + kRadius * std::sin(a)));
    engine->Frame(kFrame);
  }
};

void BM_BossFrame(benchmark::State& state) {
  Arena arena;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    arena.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["rhythm_running"] = arena.boss->attackRoutine.IsRunning() ? 1.0 : 0.0;
  state.counters["map_active"] = arena.engine->Find("Map")->activeSelf() ? 1.0 : 0.0;
  int projectiles = 0;
  for (const dw::SceneObject* o : arena.engine->roots()) projectiles += o->name() == "Bullet" ? 1 : 0;
  state.counters["projectiles"] = projectiles;
}

}  // namespace

BENCHMARK(BM_BossFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
