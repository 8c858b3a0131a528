#pragma once
// The runner: command line, then the headless loop (the windowed loop comes with the desktop
// runtime). Exit status: 0 when the run ends normally, 1 when a scenario check failed, 2 for bad
// arguments or bad content.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class Engine;

struct RunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  double dt = 1.0 / 60.0;
  std::string trace;
  std::string dataDir;
  std::string scene;
  std::string script;
  std::optional<uint64_t> seed;
  bool offline = false;
  bool noAds = false;
  bool fullscreen = false;
  std::vector<std::string> screenshots;
};

/// Parses the command line. Returns the exit status to stop with (0 after --help or
/// --version, 2 after a usage error, having printed the message), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);

/// Hooks the game gives the runner.
struct GameHooks {
  /// Registers the game's component types and operations.
  std::function<void()> registerTypes;
};

/// Runs the program as the command line says; returns the exit status.
int RunMain(int argc, char** argv, const GameHooks& game);

/// Runs `engine` headless for the frames or seconds of `options` on a fixed frame time.
/// Returns the number of frames run.
long long RunHeadless(Engine& engine, const RunOptions& options);

}  // namespace dw
