// Chapter start in the game scene: GameController.PlayChapter destroys the previous map, creates
// the chapter's map from its template (with its navigation mesh, loaded from content/nav), and
// spawns the player and the drone. Set up as the game does it headless (the platform's
// installers, the project's build list, scene 0), then each chapter of the table in turn. Reports
// the call alone and the call with the frame after it (Start of the new objects); run it under
// `taskset -c A,B` for the two-core figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "core/game_controller.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/input/input.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Game {
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;

  Game() {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / "dw-chapter-bench";
    std::filesystem::create_directories(dataDir);
    dw::GameHooks hooks;
    dw::AddPlatformInstallers(hooks);
    dw::RegisterPlatformTypes();
    game::RegisterGameTypes();
    dw::RunOptions options;
    options.headless = true;
    options.offline = true;
    options.noAds = true;
    options.dataDir = dataDir.string();
    engine = std::make_unique<dw::Engine>();
    dw::InstallInput(*engine);
    auto& content = engine->AddSystem<dw::ContentLibrary>(dw::SystemOrder::kContent, DW_CONTENT_DIR);
    for (const auto& install : hooks.installers)
      if (install && !install(*engine, options)) Fail("an installer failed");
    auto project = content.LoadProject();
    if (!project) Fail(project.error());
    auto scenes = content.BuildList(*project);
    for (const auto& install : hooks.lateInstallers)
      if (install && !install(*engine, options)) Fail("a late installer failed");
    engine->SetBuildScenes(std::move(scenes));
    engine->LoadScene(0);
    for (int i = 0; i < 10; ++i) engine->Frame(kFrame);
    if (!game::GameController::ins) Fail("scene 0 has no GameController");
  }

  ~Game() {
    engine->Shutdown();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "chapter_bench: %s\n", why.c_str());
    std::abort();
  }
};

using Clock = std::chrono::steady_clock;

// One iteration: chapter 1, 2, 3 in turn (each replaces the previous map), manually timed.
void BM_PlayChapter(benchmark::State& state) {
  Game g;
  const bool withFrame = state.range(0) != 0;
  int chapter = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    game::GameController::ins->PlayChapter(chapter);
    if (withFrame) g.engine->Frame(kFrame);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    chapter = (chapter + 1) % 3;
    // The chapter's first seconds run outside the timing, as in play.
    for (int i = 0; i < 5; ++i) g.engine->Frame(kFrame);
  }
}
BENCHMARK(BM_PlayChapter)
    ->ArgName("with_frame")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
