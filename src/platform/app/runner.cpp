#include "platform/app/runner.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"

namespace dw {

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& o) {
  CLI::App app{"Dronewalk: a first-person adventure in three chapters", "dronewalk"};
  app.set_version_flag("--version", std::string("dronewalk ") + DW_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window or sound device on a fixed frame time");
  app.add_option("--seconds", o.seconds, "Stop after this much game time (headless)")->check(CLI::PositiveNumber);
  app.add_option("--frames", o.frames, "Stop after this many frames (headless)")->check(CLI::PositiveNumber);
  app.add_option("--dt", o.dt, "Frame time in seconds for headless runs")->check(CLI::Range(1e-4, 0.333));
  app.add_option("--trace", o.trace, "Print trace lines of these comma-separated categories (or all)");
  app.add_option("--data-dir", o.dataDir, "Folder for preferences and saves");
  app.add_option("--scene", o.scene, "Start in this scene file instead of scene 0");
  app.add_option("--script", o.script, "Play this scenario script");
  app.add_option("--seed", o.seed, "Seed of the random source");
  app.add_flag("--offline", o.offline, "Report no internet connection");
  app.add_flag("--no-ads", o.noAds, "Show no ads");
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  app.add_option("--screenshot", o.screenshots, "Write a screenshot at T seconds: T:FILE.png");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    std::fprintf(stderr, "usage: dronewalk [--headless] [--scene FILE] [--seconds S | --frames N] "
                         "[--dt S] [--trace CATEGORIES] [--script FILE] [--seed N] [--help]\n");
    return 2;
  }
  return std::nullopt;
}

long long RunHeadless(Engine& engine, const RunOptions& o) {
  long long limit = 0;
  if (o.frames) limit = *o.frames;
  else if (o.seconds) limit = static_cast<long long>(std::ceil(*o.seconds / o.dt - 1e-9));
  else limit = static_cast<long long>(std::ceil(10.0 / o.dt));
  long long n = 0;
  while (n < limit && !engine.quitRequested()) {
    engine.Frame(static_cast<float>(o.dt));
    ++n;
  }
  return n;
}

int RunMain(int argc, char** argv, const GameHooks& game) {
  RunOptions options;
  if (auto status = ParseCommandLine(argc, argv, options)) return *status;
  if (!options.trace.empty()) Trace::Enable(options.trace);
  if (options.seed) Random::Seed(*options.seed);
  if (game.registerTypes) game.registerTypes();

  if (!options.headless) {
    Log("dronewalk: the windowed runner is not built yet; running headless instead");
    options.headless = true;
  }
  Engine engine;
  long long frames = RunHeadless(engine, options);
  engine.Shutdown();
  Log("dronewalk: ran {} frames ({:.3f} s of game time)", frames, Time::time);
  return 0;
}

}  // namespace dw
