// The in-game interstitial countdown of content/scenes/game.json in chapter 1, the whole game
// running with every ad handler registered (the network answers "no fill", so no card covers the
// game). The interval is 4 s, so every cycle has ticks that show the HUD panel. Reports the
// whole game frame between ticks (between_ns) and on a tick that shows the panel (panel_tick_ns),
// and heap allocations per frame between ticks (allocs_per_frame).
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
#include "services/manager_ads.h"
#include "ui/ui_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct AdsGame {
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;
  dw::InputSystem* input = nullptr;
  dw::EventSystem* ui = nullptr;

  AdsGame() {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / "dw-ads-bench";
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
    options.ads = "nofill";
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
    game::ManagerAds::ins->timeShowAds = 4.0f;
    game::ManagerAds::ins->CheckShowAds(0.0f);
    for (int i = 0; i < 300; ++i) engine->Frame(kFrame);
    // The audio clips of the scene are made on worker threads, whose allocations the counter
    // sees too: wait (up to 20 s) until a tenth of a second goes by with none.
    for (int i = 0; i < 200; ++i) {
      const long long seen = dwbench::Allocations();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (dwbench::Allocations() == seen) break;
    }
  }
  ~AdsGame() {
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

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_InGameCountdown(benchmark::State& state) {
  AdsGame game;
  game::ManagerAds& ads = *game::ManagerAds::ins;
  double between = 0, panel = 0;
  long long betweenFrames = 0, panelFrames = 0, allocs = 0;
  for (auto _ : state) {
    const float before = ads.timeShowAdsInGame;
    const long long allocated = dwbench::Allocations();
    const Clock::time_point start = Clock::now();
    game.engine->Frame(kFrame);
    const double ns = Ns(Clock::now() - start);
    const long long made = dwbench::Allocations() - allocated;
    const float after = ads.timeShowAdsInGame;
    if (after == before) {
      between += ns;
      allocs += made;
      ++betweenFrames;
    } else if (after > 0.0f && after <= 3.0f) {
      panel += ns;
      ++panelFrames;
    }
  }
  if (!game::GameController::ins->inGame) state.SkipWithError("the chapter is not running");
  state.counters["between_ns"] = betweenFrames ? between / double(betweenFrames) : 0.0;
  state.counters["panel_tick_ns"] = panelFrames ? panel / double(panelFrames) : 0.0;
  state.counters["panel_ticks"] = double(panelFrames);
  state.counters["allocs_per_frame"] = betweenFrames ? double(allocs) / double(betweenFrames) : 0.0;
  state.SetLabel("chapter 1 with the interstitial countdown running, every ad handler registered");
}
BENCHMARK(BM_InGameCountdown)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
