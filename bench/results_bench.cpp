// The win screen of content/scenes/game.json shown after chapter 1, the whole game running, its
// reward wheel's needle swinging (the animator moving it and firing an event at every segment
// it passes). Reports per steady frame the whole game frame (frame_us), building the UI's draw
// list (ui_us), heap allocations in both (allocs_per_frame) and the segment events seen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "game.h"
#include "platform/anim/animator_system.h"
#include "platform/app/platform_setup.h"
#include "platform/app/ui_bridge.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/input/action_map.h"
#include "platform/physics/physics_world.h"
#include "platform/render/draw2d.h"
#include "platform/render/register_render_types.h"
#include "platform/services/local_services.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_drawing.h"
#include "ui/anim_rewards.h"
#include "ui/ui_manager.h"
#include "ui/win_ui.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct ResultsGame {
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;
  dw::InputSystem* input = nullptr;
  dw::EventSystem* ui = nullptr;
  game::WinUI* win = nullptr;

  ResultsGame() {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / "dw-results-bench";
    std::filesystem::remove_all(dataDir);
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
    ui = &dw::InstallUi(*engine);
    dw::AnimatorSystem::Install(*engine);
    (void)dw::LoadPlatformAssets(DW_CONTENT_DIR);
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir;
    if (auto services = dw::InstallLocalServices(*engine, options); !services) Fail(services.error());
    auto& content = engine->AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
    auto project = content.LoadProject();
    if (!project) Fail(project.error());
    std::vector<std::string> names(32);
    for (const auto& [name, index] : project->layers) names[static_cast<size_t>(index)] = name;
    (void)dw::SetLayerNames(names);
    auto scene = content.LoadScene(DW_CONTENT_DIR "/scenes/game.json");
    if (!scene) Fail(scene.error());
    engine->InstantiateAll(**scene);
    engine->Frame(kFrame);
    // Chapter 1 as the home screen's play button starts it, the suggestion closed.
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    game::GameController::ins->PlayChapter(0);
    for (int i = 0; i < 90; ++i) engine->Frame(kFrame);
    // The chapter won: the win screen with its wheel swinging.
    game::UIManager::ins->ShowUI(game::MenuUI::WinUI);
    win = game::UIManager::ins->winUI;
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    // The audio clips of the scene are made on worker threads, whose allocations the counter
    // sees too: wait (up to 20 s) until a tenth of a second goes by with none.
    for (int i = 0; i < 200; ++i) {
      const long long seen = dwbench::Allocations();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (dwbench::Allocations() == seen) break;
    }
  }
  ~ResultsGame() {
    engine->Shutdown();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  [[noreturn]] static void Fail(const std::string& error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_WinScreenWheel(benchmark::State& state) {
  ResultsGame game;
  game::AnimRewards& wheel = *game.win->animRewards;
  dw::UiDrawList list;
  double whole = 0, ui = 0;
  long long allocs = 0, changes = 0;
  float last = wheel.rewardLimit;
  auto one = [&] {
    const long long before = dwbench::Allocations();
    const Clock::time_point start = Clock::now();
    game.engine->Frame(kFrame);
    const Clock::time_point framed = Clock::now();
    game.ui->BuildDrawList(list);
    const Clock::time_point built = Clock::now();
    allocs += dwbench::Allocations() - before;
    whole += Us(framed - start);
    ui += Us(built - framed);
    if (wheel.rewardLimit != last) ++changes;
    last = wheel.rewardLimit;
  };
  for (int i = 0; i < 240; ++i) one();  // warm up: two swings, glyphs rasterised
  whole = ui = 0;
  allocs = changes = 0;
  long long frames = 0;
  for (auto _ : state) {
    one();
    ++frames;
  }
  if (!game.win->gameObject()->activeInHierarchy()) state.SkipWithError("the win screen is not shown");
  if (frames > 240 && changes == 0) state.SkipWithError("the needle reported no segment");
  const double n = frames ? double(frames) : 1.0;
  state.counters["frame_us"] = whole / n;
  state.counters["ui_us"] = ui / n;
  state.counters["allocs_per_frame"] = double(allocs) / n;
  state.counters["segment_events"] = double(changes);
  state.SetLabel("game scene's win screen, the reward wheel swinging");
}
BENCHMARK(BM_WinScreenWheel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
