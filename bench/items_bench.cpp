// Items in the items room (the player, the HUD and its selection step, a lit hall). Reports a
// whole frame with no items, with 60 idle items (a chapter's worth: they have no per-frame hooks,
// so they should cost nothing), and with 10 doors and movers sliding at once (their sequences
// started and past their waits, their tweens running), each with heap allocations per steady
// frame; and with a crayon scan and a drone-lift ride running together among the idle items.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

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
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"
#include "player/button_door.h"
#include "player/items.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kIdleItems = 60;
constexpr int kSliding = 10;
/// Long enough that no slide ends while it is measured.
constexpr float kSlideSeconds = 3600.0f;

struct Room : dwbench::GameBench {
  Room() : GameBench({"dw-items-bench", false, std::nullopt}) {
    LoadScene(DW_ITEMS_ROOM, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    game::GameController::ins->inGame = true;
  }

  /// An item with a renderer, a collider and a status light, with `parts` parts of its own, in
  /// a row along x at height `y`.
  game::Items& Item(int i, float y, int parts) {
    dw::SceneObject* o = engine->CreateObject("Item");
    o->SetTag("Items");
    o->transform()->SetPosition({static_cast<float>(i) * 0.5f - 15.0f, y, 14.0f});
    o->transform()->SetLocalScale(dw::Vec3(0.4f));
    o->AddComponent<dw::MeshFilter>();
    o->AddComponent<dw::MeshRenderer>();
    auto* item = o->AddComponent<game::Items>();
    item->boxCollider = o->AddComponent<dw::BoxCollider>();
    item->changeColorElevator = o->GetComponent<dw::MeshRenderer>();
    item->statusItem = game::StatusItem::ANIM;
    item->typeButton = game::TypeButton::ButtonNotKeyDoor;
    for (int p = 0; p < parts; ++p) {
      dw::SceneObject* part = engine->CreateObject("Part");
      part->transform()->SetPosition({static_cast<float>(i) * 0.5f - 15.0f, y + 1.0f, 16.0f + p});
      part->AddComponent<dw::MeshFilter>();
      part->AddComponent<dw::MeshRenderer>();
      part->AddComponent<dw::BoxCollider>();
      item->animMove.push_back(part->transform());
    }
    return *item;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }
};

void MeasureFrames(benchmark::State& state, Room& room) {
  room.Frames(120);  // warm: pools, contact pairs and queues fill
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    room.engine->Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
}

void BM_FrameNoItems(benchmark::State& state) {
  Room room;
  MeasureFrames(state, room);
}
BENCHMARK(BM_FrameNoItems)->Unit(benchmark::kMicrosecond);

void BM_FrameSixtyIdleItems(benchmark::State& state) {
  Room room;
  for (int i = 0; i < kIdleItems; ++i) room.Item(i, 1.0f, 1);
  MeasureFrames(state, room);
}
BENCHMARK(BM_FrameSixtyIdleItems)->Unit(benchmark::kMicrosecond);

void BM_FrameTenSliding(benchmark::State& state) {
  Room room;
  for (int i = 0; i < kIdleItems - kSliding; ++i) room.Item(i, 1.0f, 1);
  std::vector<game::Items*> moving;
  for (int i = 0; i < kSliding; ++i) {
    // Half doors (one or two leaves) and half movers, all sliding at once.
    game::Items& item = room.Item(i, 3.0f, i % 2 == 0 ? 1 + (i / 2) % 2 : 1);
    item.movePosition = i % 3 == 0 ? game::MovePosition::MOVEX : game::MovePosition::MOVEY;
    item.timeMove = kSlideSeconds;
    moving.push_back(&item);
    room.Frames(1);
    if (i % 2 == 0) item.MoveDoor();
    else item.MoveObj();
  }
  room.Frames(120);  // past the waits: every part is sliding now
  int sliding = 0;
  for (game::Items* item : moving)
    for (const auto& part : item->animMove) sliding += dw::Tweens::Count(part.Get()) > 0 ? 1 : 0;
  MeasureFrames(state, room);
  state.counters["parts_sliding"] = sliding;
}
BENCHMARK(BM_FrameTenSliding)->Unit(benchmark::kMicrosecond);

void BM_FrameScanAndLiftRide(benchmark::State& state) {
  Room room;
  for (int i = 0; i < kIdleItems - 2; ++i) room.Item(i, 1.0f, 1);
  game::GameController& game = *game::GameController::ins;
  game.numberKeys.resize(1);
  game.numberKeys[0].number = 1;
  auto button = [&room](const char* name) -> game::ButtonDoor& {
    dw::SceneObject* o = room.engine->CreateObject(name);
    o->SetTag("Items");
    o->transform()->SetPosition({0.0f, 3.0f, 14.0f});
    auto* b = o->AddComponent<game::ButtonDoor>();
    b->animMove.push_back(room.engine->CreateObject("Part")->transform());
    return *b;
  };
  // The scanner lamp shuttles between two points for far longer than is measured.
  game::ButtonDoor& scanner = button("Scanner");
  dw::SceneObject* lamp = room.engine->CreateObject("Lamp");
  scanner.lampCheckPencils = lamp;
  dw::Transform* a = room.engine->CreateObject("A")->transform();
  dw::Transform* b = room.engine->CreateObject("B")->transform();
  b->SetLocalPosition({2.0f, 0.0f, 0.0f});
  for (int i = 0; i < 4000; ++i) scanner.posMoveLamp.push_back(i % 2 == 0 ? a : b);
  // The drone rides a cabin to a stop it takes an hour to reach.
  game::ButtonDoor& lift = button("Lift");
  lift.timeMove = kSlideSeconds;
  dw::Transform* stop = room.engine->CreateObject("Stop")->transform();
  stop->SetLocalPosition({0.0f, 10.0f, 0.0f});
  lift.posMoveEvelator.push_back(stop);
  dw::SceneObject* drone = room.engine->CreateObject("Drone");
  drone->AddComponent<game::DroneMovement>()->SetEnabled(false);
  game.droneMovement = drone->GetComponent<game::DroneMovement>();
  scanner.ActiveCheckQuantityPencils();
  lift.MoveEvelatorChangeAreaMap1();
  room.Frames(120);  // past the lift's wait: the drone rides and the lamp runs
  MeasureFrames(state, room);
  state.counters["drone_riding"] = drone->transform()->parent() == lift.animMove[0].Get() ? 1 : 0;
  state.counters["lamp_moving"] = dw::Tweens::Count(lamp->transform()) > 0 ? 1 : 0;
}
BENCHMARK(BM_FrameScanAndLiftRide)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
