// The drone flying and looking in a vent: the drone from the game's template on the real
// character controller in a 0.6 m wide, 0.5 m high duct, steered through the HUD's stick and
// look area with input fed through the action map (W and S held in turns, the held mouse
// sweeping the view so the drone slides along the walls). Reports the cost of a whole frame at
// 60 frames per second and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game_bench_fixture.h"
#include "platform/core/engine.h"
#include "platform/input/action_map.h"
#include "platform/physics/physics_world.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Vent : dwbench::GameBench {
  game::DroneMovement* drone = nullptr;
  long long frame = 0;

  Vent() : GameBench({"dw-drone-bench", false, std::nullopt}) {
    LoadScene(DW_DRONE_VENT, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    auto tmpl = content->LoadTemplate("templates/drone.json");
    if (!tmpl) dwbench::Fail(tmpl.error());
    dw::SceneObject* spawned = dw::Instantiate(**tmpl, dw::Vec3(0.0f, 0.25f, 1.0f), dw::Quat(1, 0, 0, 0));
    drone = spawned->GetComponent<game::DroneMovement>();
    // The drone's side of the hand-over to the drone.
    drone->camTarget->SetActive(true);
    drone->canMove = true;
    drone->setCamControl->SetEnabled(true);
    drone->setCamControl->body->gameObject()->SetActive(false);
    input->SetPointerCaptured(true);
    for (int i = 0; i < 600; ++i) Frame();  // warm: pools, contact pairs and queues fill
  }

  // Two seconds forward, two back, the view sweeping left and right.
  void Frame() {
    const long long t = frame % 240;
    if (t == 0) input->FeedKey(dw::Key::W, true);
    if (t == 120) {
      input->FeedKey(dw::Key::W, false);
      input->FeedKey(dw::Key::S, true);
    }
    if (t == 239) input->FeedKey(dw::Key::S, false);
    input->FeedLookDelta(dw::Vec2(t % 120 < 60 ? 4.0f : -4.0f, 0.0f));
    engine->Frame(kFrame);
    ++frame;
  }
};

void BM_DroneFrame(benchmark::State& state) {
  Vent vent;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    vent.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  const dw::Vec3 at = vent.drone->transform()->position();
  state.counters["z"] = at.z;
  state.counters["inside"] = (at.x > -0.3f && at.x < 0.3f && at.y > 0.0f && at.y < 0.5f) ? 1.0 : 0.0;
  benchmark::DoNotOptimize(at);
}
BENCHMARK(BM_DroneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
