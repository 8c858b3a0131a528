// Chapter start in the game scene: GameController.PlayChapter destroys the previous map, creates
// the chapter's map from its template (with its navigation mesh, loaded from content/nav), and
// spawns the player and the drone. Set up as the game does it headless (the platform's
// installers, the project's build list, the game scene), then each chapter of the table in turn. Reports
// the call alone and the call with the frame after it (Start of the new objects); run it under
// `taskset -c A,B` for the two-core figure.
//
// The chapters of kPlaythroughs are also played whole: the game scene in a fresh data folder,
// the chapter's playthrough script from tests/playthrough driving the real input, headless at
// 60 frames per second. BM_Playthrough/<chapter> reports the median and p99 cost of a frame,
// heap allocations per frame after the first 60 frames (mean, and the share of frames with
// none), and the frame that starts the chapter (map, navigation mesh, player and drone). The
// run's first frames load the home screen and the game scene, so the chapter_* counters count
// again from 60 frames after the chapter starts; other_thread_* are the allocations of the
// audio workers (and any other thread) within those frames, chapter_main_thread_* the frame's own.
// The audio workers and their clip queue live as long as the process: run one chapter per
// process (--benchmark_filter=Playthrough/chapterN/) for other_thread_* figures that are that
// chapter's alone.
// With DW_ALLOC_SITES=N in the environment, the allocations of the chapter's steady frames are
// recorded by call stack and the N most frequent stacks are written to stderr after each run.
// BM_ChapterStart/<chapter> times PlayChapter of that chapter with the frame after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/app/runner.h"
#include "platform/app/scenario.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_surface.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A chapter played whole: its index in the chapter table, its playthrough script, and the
/// chapter unlocked in the fresh data folder before the script starts (for scripts that start
/// from the chapter list).
struct Playthrough {
  int chapter;
  const char* script;
  int unlocked = 0;
};

/// One line per authored chapter.
constexpr Playthrough kPlaythroughs[] = {
    {0, "tests/playthrough/chapter1.txt"},
    {1, "tests/playthrough/chapter2.txt"},
    {2, "tests/playthrough/chapter3.txt", 2},
};

struct Game {
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;
  dw::GameHooks hooks;
  dw::InputSystem* input = nullptr;
  dw::ContentLibrary* content = nullptr;

  /// `warm`: load the game scene and run ten frames of its home screen; otherwise load scene 0
  /// (the loading screen) and run nothing.
  explicit Game(bool warm = true) {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / "dw-chapter-bench";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir);
    dw::AddPlatformInstallers(hooks);
    dw::RegisterPlatformTypes();
    game::RegisterGameTypes();
    dw::RunOptions options;
    options.headless = true;
    options.offline = true;
    options.noAds = true;
    options.dataDir = dataDir.string();
    engine = std::make_unique<dw::Engine>();
    input = &dw::InstallInput(*engine);
    content = &engine->AddSystem<dw::ContentLibrary>(dw::SystemOrder::kContent, DW_CONTENT_DIR);
    for (const auto& install : hooks.installers)
      if (install && !install(*engine, options)) Fail("an installer failed");
    auto project = content->LoadProject();
    if (!project) Fail(project.error());
    auto scenes = content->BuildList(*project);
    for (const auto& install : hooks.lateInstallers)
      if (install && !install(*engine, options)) Fail("a late installer failed");
    engine->SetBuildScenes(std::move(scenes));
    // A playthrough starts where the game does (the loading screen); the chapter-start benches
    // go straight to the game scene.
    if (!warm) {
      engine->LoadScene(0);
      return;
    }
    engine->LoadScene("game");
    for (int i = 0; i < 10; ++i) engine->Frame(kFrame);
    if (!game::GameController::ins) Fail("the game scene has no GameController");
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

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Allocations counted over a run of frames. Frames that write trace lines (the scenario's checks
// read every category, so events format their lines) are counted apart from those that write
// none, and the audio workers' (and any other thread's) allocations apart from the frame's own.
struct AllocWindow {
  long long frames = 0, allocs = 0, others = 0, quiet = 0;
  long long untracedFrames = 0, untracedAllocs = 0, untracedOthers = 0;

  void Add(long long frameAllocs, long long frameOthers, bool traced) {
    ++frames;
    allocs += frameAllocs;
    others += frameOthers;
    if (frameAllocs == 0) ++quiet;
    if (traced) return;
    ++untracedFrames;
    untracedAllocs += frameAllocs;
    untracedOthers += frameOthers;
  }

  /// Sets the counters `prefix`allocs_per_frame and the others of this window.
  void Report(benchmark::State& state, const std::string& prefix) const {
    auto per = [](long long n, long long of) {
      return of > 0 ? static_cast<double>(n) / static_cast<double>(of) : 0.0;
    };
    state.counters[prefix + "allocs_per_frame"] = per(allocs, frames);
    state.counters[prefix + "main_thread_allocs_per_frame"] = per(allocs - others, frames);
    state.counters[prefix + "other_thread_allocs_per_frame"] = per(others, frames);
    state.counters[prefix + "frames_without_alloc_pct"] = 100.0 * per(quiet, frames);
    state.counters[prefix + "allocs_per_untraced_frame"] = per(untracedAllocs, untracedFrames);
    state.counters[prefix + "other_thread_allocs_per_untraced_frame"] = per(untracedOthers, untracedFrames);
  }
};

// One iteration: the whole playthrough, from a fresh data folder to the script's end.
void BM_Playthrough(benchmark::State& state, Playthrough run) {
  const std::string script = std::string(DW_SOURCE_DIR) + "/" + run.script;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(false);
    Game& g = *game;
    if (run.unlocked > 0) game::Prefs::LEVEL(run.unlocked);
    auto scenario = dw::LoadScenario(script, static_cast<bool>(g.hooks.locateUiElement));
    if (!scenario) Game::Fail(scenario.error());
    dw::Trace::ClearHistory();
    dw::Trace::Enable("all");
    dw::Trace::SetSink([](const std::string&) {});
    auto& player =
        g.engine->AddSystem<dw::ScenarioPlayer>(dw::SystemOrder::kScenario, *g.engine, std::move(*scenario),
                                                *g.input, g.hooks.locateUiElement, g.content);
    std::vector<double> frameUs;
    frameUs.reserve(1 << 16);
    // Every frame after the first 60, and the chapter's own frames from 60 after its start.
    AllocWindow steady, chapter;
    dwbench::MarkMainThread();
    double startUs = 0.0;
    // The frame that started the chapter; the chapter's own steady frames begin 60 frames later.
    long long startFrame = -1;
    const long long cap = static_cast<long long>(600.0 / kFrame);
    const char* sitesEnv = std::getenv("DW_ALLOC_SITES");
    const int sites = sitesEnv ? std::atoi(sitesEnv) : 0;
    state.ResumeTiming();
    for (long long frame = 0; frame < cap && !player.finished() && !g.engine->quitRequested(); ++frame) {
      if (sites > 0 && startFrame >= 0 && frame == startFrame + 60) dwbench::RecordSites(true);
      const game::MapController* mapBefore = game::MapController::ins;
      const size_t traced = dw::Trace::History().size();
      const long long a0 = dwbench::Allocations();
      const long long o0 = dwbench::OtherThreadAllocations();
      const Clock::time_point t0 = Clock::now();
      g.engine->Frame(kFrame);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      const long long allocs = dwbench::Allocations() - a0;
      const long long others = dwbench::OtherThreadAllocations() - o0;
      // The frame whose script step starts the chapter creates the map's controller.
      if (game::MapController::ins && game::MapController::ins != mapBefore && startUs == 0.0) {
        startUs = us;
        startFrame = frame;
      }
      frameUs.push_back(us);
      const bool wroteTrace = dw::Trace::History().size() != traced;
      if (frame >= 60) steady.Add(allocs, others, wroteTrace);
      if (startFrame >= 0 && frame >= startFrame + 60) chapter.Add(allocs, others, wroteTrace);
    }
    state.PauseTiming();
    if (sites > 0) {
      dwbench::RecordSites(false);
      dwbench::PrintSites(sites);
    }
    player.Finish();
    for (const std::string& f : player.failures()) std::fprintf(stderr, "chapter_bench: %s\n", f.c_str());
    state.counters["frames"] = static_cast<double>(frameUs.size());
    state.counters["median_us"] = Percentile(frameUs, 0.5);
    state.counters["p99_us"] = Percentile(frameUs, 0.99);
    state.counters["max_us"] = Percentile(frameUs, 1.0);
    state.counters["start_frame_ms"] = startUs / 1000.0;
    steady.Report(state, "");
    chapter.Report(state, "chapter_");
    state.counters["script_failures"] = static_cast<double>(player.failures().size());
    game.reset();
    dw::Trace::SetSink({});
    dw::Trace::Enable("");
    state.ResumeTiming();
  }
}

// One iteration: the chapter started again over itself (the previous copy is destroyed first).
void BM_ChapterStart(benchmark::State& state, int chapter) {
  Game g;
  double bakeMs = 0.0;
  int starts = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    game::GameController::ins->PlayChapter(chapter);
    g.engine->Frame(kFrame);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (game::MapController* map = game::MapController::ins)
      if (auto* surface = map->gameObject()->GetComponent<dw::NavMeshSurface>())
        bakeMs += surface->lastBakeSeconds() * 1000.0;
    ++starts;
    for (int i = 0; i < 5; ++i) g.engine->Frame(kFrame);
  }
  // The share of the start spent baking the map's navigation mesh (none when it ships baked).
  state.counters["nav_bake_ms"] = starts > 0 ? bakeMs / static_cast<double>(starts) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Playthrough& run : kPlaythroughs) {
    const std::string n = std::to_string(run.chapter + 1);
    benchmark::RegisterBenchmark(("BM_ChapterStart/chapter" + n).c_str(), BM_ChapterStart, run.chapter)
        ->Iterations(20)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Playthrough/chapter" + n).c_str(), BM_Playthrough, run)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
