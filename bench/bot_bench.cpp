// The scenario bot's own cost per frame: path following and look control on a hall with a
// wall across it (walkto), and look control with the view-centre ray (lookat). The body and
// the view move a little every frame, so every frame steers by a fresh error. Each frame also
// runs the input step that takes in what the bot fed; BM_InputStepOnly is that step alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "platform/app/nav_static_colliders.h"
#include "platform/app/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Hall {
  std::unique_ptr<dw::Engine> engine;
  dw::InputSystem* input = nullptr;
  dw::SceneObject* body = nullptr;
  dw::SceneObject* view = nullptr;
  std::unique_ptr<dw::ScenarioBot> bot;
  dw::ScenarioCommand command;
  float time = 0;

  explicit Hall(dw::ScenarioCommand::Kind kind) {
    dw::SetLogToStderr(false);
    engine = std::make_unique<dw::Engine>();
    engine->AddSystem<dw::PhysicsWorld>(100);
    dw::RegisterNavigationStaticColliders();
    dw::NavigationSystem::Install(*engine);
    input = &dw::InstallInput(*engine);
    dw::SceneObject* map = engine->CreateObject("Map");
    map->SetActive(false);
    auto box = [&](const char* name, dw::Vec3 at, dw::Vec3 extent) {
      dw::SceneObject* o = engine->CreateObject(name, map->transform());
      o->transform()->SetPosition(at);
      o->AddComponent<dw::BoxCollider>()->SetSize(extent);
    };
    box("Floor", {0, -0.5f, 0}, {6, 1, 40});
    box("Across", {-0.9f, 1.5f, -2}, {4.4f, 3, 0.3f});
    box("Goal", {-2, 0.5f, 15}, {1, 1, 1});
    map->AddComponent<dw::NavMeshSurface>();
    map->SetActive(true);
    body = engine->CreateObject("player");
    body->SetTag("Player");
    body->transform()->SetPosition({0, 0.1f, -8});
    view = engine->CreateObject("Main Camera");
    view->SetTag("MainCamera");
    view->AddComponent<dw::Camera>();
    view->transform()->SetPosition({0, 1.7f, -8});
    engine->Frame(kFrame);
    bot = std::make_unique<dw::ScenarioBot>(*engine, *input);
    command.kind = kind;
    command.path = "Map/Goal";
    command.source = "walkto Map/Goal";
    std::string message;
    if (!bot->Begin(command, message)) std::abort();
  }

  /// The body strolls and the view sways, as if they followed the bot's input.
  void Move() {
    time += kFrame;
    body->transform()->SetPosition({0.5f * std::sin(time), 0.1f, -8 + 0.3f * std::cos(time)});
    view->transform()->SetPosition(body->transform()->position() + dw::Vec3(0, 1.6f, 0));
    view->transform()->SetEulerAngles({5 * std::sin(time * 0.7f), 40 * std::sin(time * 0.3f), 0});
  }
};

void Run(benchmark::State& state, dw::ScenarioCommand::Kind kind) {
  Hall h(kind);
  std::string message;
  message.reserve(256);
  for (int i = 0; i < 120; ++i) {  // warm: the input queue grown, the gain measured
    h.Move();
    h.bot->Step(message);
    h.input->Input();
  }
  long long news0 = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    h.Move();
    benchmark::DoNotOptimize(h.bot->Step(message));
    h.input->Input();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["corners"] = static_cast<double>(h.bot->path().size());
}

void BM_BotWalkFrame(benchmark::State& state) { Run(state, dw::ScenarioCommand::Kind::WalkTo); }
void BM_BotLookFrame(benchmark::State& state) { Run(state, dw::ScenarioCommand::Kind::LookAt); }

void BM_InputStepOnly(benchmark::State& state) {
  Hall h(dw::ScenarioCommand::Kind::WalkTo);
  for (auto _ : state) {
    h.input->FeedLookStick({0.1f, 0.0f});
    h.input->FeedAxis(dw::Axis::Horizontal, 0.2f);
    h.input->FeedAxis(dw::Axis::Vertical, 1.0f);
    h.input->Input();
  }
}

}  // namespace

BENCHMARK(BM_BotWalkFrame);
BENCHMARK(BM_BotLookFrame);
BENCHMARK(BM_InputStepOnly);
BENCHMARK_MAIN();
