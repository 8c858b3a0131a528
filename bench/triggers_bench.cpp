// Story trigger volumes along a corridor: 30 armed volumes 2 m apart, the player walking up and
// down through them at 6 m/s while a camera cut-scene holds (the cut locks the controls, so the
// walk moves the player's transform and the capsule follows). Reports the cost of one physics
// step with its trigger contacts, of a whole frame at 60 frames per second, and heap allocations
// per steady frame.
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
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "player/player_movement.h"
#include "ui/ui_manager.h"
#include "world/box_rotation_camera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixed = 0.02f;
constexpr float kWalkSpeed = 6.0f;

struct Corridor : dwbench::GameBench {
  game::PlayerMovement* player = nullptr;
  game::BoxRotationCamera* cut = nullptr;
  float walked = 0.0f;

  Corridor() : GameBench({"dw-triggers-bench", false, std::nullopt}) {
    LoadScene(DW_TRIGGERS_CORRIDOR, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    player = game::GameController::ins->playerMovement.Get();
    if (!player) dwbench::Fail("no player in the corridor");
    dw::SceneObject* box = engine->Find("Map/Cut");
    cut = box ? box->GetComponent<game::BoxRotationCamera>() : nullptr;
    if (!cut) dwbench::Fail("no camera cut volume in the corridor");
    cut->ChangeCam();
    for (int i = 0; i < 600; ++i) Frame();  // warm: pools, contact pairs and queues fill
    // The voices and effects decode on worker threads; the steady frames start once they are made.
    while (!ClipsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  static bool ClipsReady() {
    const game::AudioManager& audio = *game::AudioManager::ins;
    for (const auto* list : {&audio.sounds, &audio.soundsSpeech}) {
      for (const game::Sound& sound : *list) {
        if (sound.clip && !sound.clip->ready()) return false;
      }
    }
    return true;
  }

  // Up and down the 60 m of volumes.
  void Walk(float dt) {
    walked += kWalkSpeed * dt;
    const float lap = std::fmod(walked, 128.0f);
    const float z = lap < 64.0f ? lap - 2.0f : 126.0f - lap;
    player->transform()->SetPosition(dw::Vec3(0.0f, 0.05f, z));
  }

  void Frame() {
    Walk(kFrame);
    engine->Frame(kFrame);
  }
};

void BM_TriggersPhysicsStep(benchmark::State& state) {
  Corridor corridor;
  for (auto _ : state) {
    corridor.Walk(kFixed);
    corridor.physics->FixedStep(kFixed);
  }
  state.counters["contacts"] = corridor.physics->contactPairCount();
}

void BM_TriggersFrame(benchmark::State& state) {
  Corridor corridor;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    corridor.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  dw::SceneObject* sentinel = corridor.engine->Find("Map/Sentinel");
  const auto* box = sentinel ? sentinel->GetComponent<dw::BoxCollider>() : nullptr;
  state.counters["walk_entered_volumes"] = box && !box->enabled() ? 1.0 : 0.0;
  state.counters["cut_holding"] = corridor.cut->cam && corridor.cut->cam->activeSelf() ? 1.0 : 0.0;
  benchmark::DoNotOptimize(corridor.walked);
}

}  // namespace

BENCHMARK(BM_TriggersPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggersFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
