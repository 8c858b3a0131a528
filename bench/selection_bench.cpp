// The selection step in a chapter-sized hall: about 500 static colliders (floor tiles, pillars,
// crates) and 60 items round the player, the view turning a full circle every four seconds so
// the ray passes over items, walls and empty floor in turn. Reports the step alone (the ray, the
// tag test, the use button) and a whole frame around it, with heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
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
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "player/items.h"
#include "player/selection_manager.h"
#include "ui/ui_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kColliders = 500;
constexpr int kItems = 60;

struct Hall : dwbench::GameBench {
  game::SelectionManager* selection = nullptr;
  dw::Transform* camera = nullptr;
  long long frame = 0;

  Hall() : GameBench({"dw-selection-bench", false, std::nullopt}) {
    LoadScene(DW_SELECTION_ROOM, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    game::GameController::ins->inGame = true;
    selection = engine->Find("UI/GamePlay/Selection")->GetComponent<game::SelectionManager>();
    dw::Camera* main = dw::Camera::main();
    main->gameObject()->GetComponent<dw::CameraBlender>()->SetEnabled(false);
    camera = main->transform();
    Build();
    for (int i = 0; i < 600; ++i) Frame();  // warm: pools, contact pairs and queues fill
  }

  dw::SceneObject* Box(const char* name, dw::Vec3 at, dw::Vec3 scale) {
    dw::SceneObject* o = engine->CreateObject(name);
    o->transform()->SetPosition(at);
    o->transform()->SetLocalScale(scale);
    o->AddComponent<dw::MeshFilter>();
    o->AddComponent<dw::MeshRenderer>();
    o->AddComponent<dw::BoxCollider>();
    return o;
  }

  // Floor tiles under the hall, pillars and crates in rings round the player, and items on
  // pedestals at reach between them.
  void Build() {
    int made = 0;
    for (int x = -10; x < 10 && made < 200; ++x)
      for (int z = -10; z < 10 && made < 200; ++z, ++made)
        Box("Tile", {x * 4.0f, -0.6f, -8.0f + z * 4.0f}, {4.0f, 0.2f, 4.0f});
    for (int i = 0; made < kColliders; ++i, ++made) {
      const float angle = static_cast<float>(i) * 0.37f;
      const float radius = 4.0f + static_cast<float>(i % 9) * 2.5f;
      Box("Pillar",
          {std::sin(angle) * radius, 1.0f + static_cast<float>(i % 3), -8.0f + std::cos(angle) * radius},
          {0.6f, 2.0f + static_cast<float>(i % 4), 0.6f});
    }
    for (int i = 0; i < kItems; ++i) {
      const float angle = static_cast<float>(i) * (6.2831853f / kItems);
      const float radius = 2.5f + static_cast<float>(i % 4);
      dw::SceneObject* o =
          Box("Item", {std::sin(angle) * radius, 1.7f, -8.0f + std::cos(angle) * radius}, {0.4f, 0.4f, 0.4f});
      o->SetTag("Items");
      auto* item = o->AddComponent<game::Items>();
      item->statusItem = game::StatusItem::ANIM;
      item->typeButton = game::TypeButton::ButtonKeyDoor;
    }
  }

  void Turn() {
    const float yaw = static_cast<float>(frame % 240) * 1.5f;
    const float pitch = 8.0f * std::sin(static_cast<float>(frame) * 0.05f);
    camera->SetPositionAndRotation({0.0f, 1.7f, -8.0f}, dw::EulerToQuat({pitch, yaw, 0.0f}));
    ++frame;
  }

  void Frame() {
    Turn();
    engine->Frame(kFrame);
  }
};

void BM_SelectionStep(benchmark::State& state) {
  Hall hall;
  long long steps = 0, selected = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    hall.Turn();
    hall.selection->Update();
    selected += hall.selection->_selection ? 1 : 0;
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(steps);
  state.counters["on_item"] = static_cast<double>(selected) / static_cast<double>(steps);
}
BENCHMARK(BM_SelectionStep)->Unit(benchmark::kNanosecond);

void BM_SelectionFrame(benchmark::State& state) {
  Hall hall;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    hall.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
}
BENCHMARK(BM_SelectionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
