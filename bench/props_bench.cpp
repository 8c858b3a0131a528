// Props in the props room (the player, the HUD, a lit hall). Reports a whole frame with 20
// spinners turning and drifting while a prop is dragged, with a fresh press on the prop every
// frame so the main camera's ray into the colliders runs each frame; and the four seconds after
// a burst while its 125 pieces fall and settle (the burst itself, which makes the pieces, is not
// measured). Each with heap allocations per frame; the burst's are split into its first second
// and its last two, with the share the physics library makes itself as new contacts form.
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
#include "platform/physics/internal/bullet_allocator.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/event_system.h"
#include "player/explosion.h"
#include "player/rotate_on_drag_smooth.h"
#include "player/turn_move.h"
#include "ui/ui_manager.h"

namespace {

// Heap allocations Bullet's allocator made because a free list ran empty.
long long BulletHeapBlocks() { return static_cast<long long>(dw::BulletMemory().heapAllocations); }

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSpinners = 20;
constexpr int kSettleFrames = 240;
/// The room's start-up (the store's and the audio's threads among it) allocates now and then
/// for its first seconds: every measurement starts after them.
constexpr int kWarmFrames = 600;

struct Room : dwbench::GameBench {
  Room() : GameBench({"dw-props-bench", false, std::nullopt}) {
    LoadScene(DW_PROPS_ROOM, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    game::GameController::ins->inGame = true;
  }

  dw::SceneObject& Box(const char* name, dw::Vec3 at, float size) {
    dw::SceneObject* o = engine->CreateObject(name);
    o->transform()->SetPosition(at);
    o->transform()->SetLocalScale(dw::Vec3(size));
    o->AddComponent<dw::MeshFilter>()->mesh = dw::MeshLibrary::Find("Cube");
    o->AddComponent<dw::MeshRenderer>();
    o->AddComponent<dw::BoxCollider>();
    return *o;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }
};

void BM_FrameSpinnersAndADraggedProp(benchmark::State& state) {
  Room room;
  for (int i = 0; i < kSpinners; ++i) {
    dw::SceneObject& o =
        room.Box("Searchlight", {static_cast<float>(i % 5) - 2.0f, 3.5f, 6.0f + i / 5}, 0.3f);
    o.GetComponent<dw::BoxCollider>()->SetEnabled(false);  // decorations: nothing collides with them
    auto* spin = o.AddComponent<game::Turn_Move>();
    spin->TurnY = 30 + i;
    spin->TurnX = i % 3;
    spin->MoveY = i % 2;
    spin->World = i % 2 == 0;
  }
  const dw::Camera& camera = *dw::Camera::main();
  dw::SceneObject& globe =
      room.Box("Globe", camera.transform()->position() + camera.transform()->forward() * 3.0f, 1.5f);
  auto* turn = globe.AddComponent<game::RotateOnDragSmooth>();
  const dw::Vec2 centre = room.ui->screenSize() * 0.5f + dw::Vec2(60.0f, 0.0f);  // right of the HUD panel
  float dx = 0.0f;
  auto frame = [&] {
    // Let go and press again (a ray into the colliders at the press and at the release), then drag.
    room.ui->PointerUp(-1, centre + dw::Vec2(dx, 0.0f));
    dx = dx > 100.0f ? 0.0f : dx + 4.0f;
    room.ui->PointerDown(-1, centre + dw::Vec2(dx, 0.0f));
    room.ui->PointerMove(-1, centre + dw::Vec2(dx + 4.0f, 0.0f));
    room.engine->Frame(kFrame);
  };
  room.Frames(kWarmFrames);
  for (int i = 0; i < 120; ++i) frame();  // pools, pointer state and queues fill
  const float turnedBefore = turn->_rotateAmount;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["prop_turned"] = turn->_rotateAmount != turnedBefore ? 1 : 0;
}
BENCHMARK(BM_FrameSpinnersAndADraggedProp)->Unit(benchmark::kMicrosecond);

void BM_FrameBurstPiecesSettling(benchmark::State& state) {
  Room room;
  dw::SceneObject& crate = room.Box("Crate", {0.0f, 1.5f, 2.0f}, 1.0f);
  crate.AddComponent<dw::Rigidbody>()->SetUseGravity(false);
  auto* burst = crate.AddComponent<game::Explosion>();
  room.Frames(kWarmFrames);
  burst->Explode();
  room.Frames(1);  // the pieces' first step
  // The first second is full of new contacts between the pieces; by the third they lie still.
  long long frames = 0;
  long long firstSecond = 0, settled = 0, bulletSettled = 0;
  for (auto _ : state) {
    const long long before = dwbench::Allocations(), bulletBefore = BulletHeapBlocks();
    room.engine->Frame(kFrame);
    const long long made = dwbench::Allocations() - before;
    if (frames < 60) {
      firstSecond += made;
    } else if (frames >= kSettleFrames / 2) {
      settled += made;
      bulletSettled += BulletHeapBlocks() - bulletBefore;
    }
    ++frames;
  }
  state.counters["allocs_per_frame_first_second"] = static_cast<double>(firstSecond) / 60.0;
  state.counters["allocs_per_frame_settled"] = static_cast<double>(settled) / (kSettleFrames / 2);
  state.counters["bullet_allocs_per_frame_settled"] =
      static_cast<double>(bulletSettled) / (kSettleFrames / 2);
  int pieces = 0;
  for (dw::SceneObject* o : room.engine->roots()) pieces += o->name() == "Crate piece" ? 1 : 0;
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_FrameBurstPiecesSettling)->Unit(benchmark::kMicrosecond)->Iterations(kSettleFrames);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
