// One player walking, jumping and looking in a lit room: the player from the game's template on
// the real character controller, the HUD's stick and look area, input fed through the action map
// (W and S held in turns, Space every second, the held mouse moving every frame). Reports the
// cost of a whole frame at 60 frames per second and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "game.h"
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

struct Room {
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;
  dw::InputSystem* input = nullptr;
  game::PlayerMovement* player = nullptr;
  long long frame = 0;

  Room() {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / "dw-player-bench";
    std::filesystem::create_directories(dataDir);
    dw::RegisterPlatformTypes();
    dw::RegisterRenderTypes();
    game::RegisterGameTypes();
    engine = std::make_unique<dw::Engine>();
    (void)dw::SetUpDataFolder(dataDir.string());
    dw::InstallPreferenceStore(*engine, dataDir);
    dw::InstallActionMap(*engine);
    input = &dw::InstallInput(*engine);
    dw::InstallAudio(*engine, dw::AudioDeviceKind::Null);
    dw::TweenSystem::Install(*engine);
    engine->AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
    dw::InstallUi(*engine);
    (void)dw::LoadPlatformAssets(DW_CONTENT_DIR);
    auto& content = engine->AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
    auto project = content.LoadProject();
    std::vector<std::string> names(32);
    for (const auto& [name, index] : project->layers) names[static_cast<size_t>(index)] = name;
    (void)dw::SetLayerNames(names);
    auto scene = content.LoadScene(DW_PLAYER_ROOM);
    if (!scene) {
      std::fprintf(stderr, "%s\n", scene.error().c_str());
      std::abort();
    }
    engine->InstantiateAll(**scene);
    engine->Frame(kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    player = engine->Find("player")->GetComponent<game::PlayerMovement>();
    player->velocity = dw::Vec3(0.0f, -40.0f, 0.0f);
    input->SetPointerCaptured(true);
    for (int i = 0; i < 600; ++i) Frame();  // warm: pools, contact pairs, sounds and queues fill
  }

  ~Room() {
    engine->Shutdown();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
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
