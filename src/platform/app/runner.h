#pragma once
// The runner: command line, engine set-up, then the headless loop (the windowed loop comes with
// the desktop runtime). Exit status: 0 when the run ends normally, 1 when a scenario check
// failed, 2 for bad arguments or bad content (the messages go to stderr), 3 for a headless run
// whose preference changes could not be written.
//
// Subsystems plug into the engine set-up through GameHooks::installers, which run in order
// once the engine, its input and its content library exist and before the first scene loads
// (GameHooks::lateInstallers run after the start scene and the script have loaded):
//   hooks.installers.push_back([](dw::Engine& e, const dw::RunOptions& o) -> dw::Result<void> {
//     InstallPhysics(e);
//     return {};
//   });
// The UI toolkit fills GameHooks::locateUiElement so that scenario `tap` commands can run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/scenario.h"
#include "platform/core/result.h"

namespace dw {

class Engine;

struct RunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  double dt = 1.0 / 60.0;
  std::string trace;
  std::string dataDir;
  /// The content folder; empty: found next to the program (see FindContentDir).
  std::string content;
  std::string scene;
  std::string script;
  std::optional<uint64_t> seed;
  bool offline = false;
  bool noAds = false;
  /// Behaviour of the local ad network: comma-separated fill, nofill, fail, showfail,
  /// latency=S, video=S (empty: content/services.json decides).
  std::string ads;
  bool fullscreen = false;
  /// Print the scene tree, with every field, when the run ends.
  bool dump = false;
  /// Windowed runs: the scenario bot's path in the F3 overlay.
  bool botView = false;
  /// Only check every scene of the project (and --scene) and report problems.
  bool check = false;
  /// Bake the navigation mesh of every map of the project's scenes (and --scene) into
  /// <content>/nav/<map>.navmesh, then stop.
  bool bakeNav = false;
  /// Check that every map's shipped navigation mesh matches the map, then stop (status 2 when
  /// one is missing or stale, or a shipped mesh belongs to no map).
  bool checkNav = false;
  std::vector<std::string> screenshots;
  /// Windowed: run this many frames unpaced and print frame-time figures (0: a normal run).
  long long benchFrames = 0;
  /// With benchFrames: a CSV file that receives one line per frame (its times in ms).
  std::string benchLog;
};

/// Parses the command line. Returns the exit status to stop with (0 after --help or
/// --version, 2 after a usage error, having printed the message), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);

/// Sets up one subsystem on a freshly made engine; an error stops the run with status 2.
using Installer = std::function<Result<void>(Engine&, const RunOptions&)>;

/// Hooks the game gives the runner.
struct GameHooks {
  /// Registers the game's component types and operations.
  std::function<void()> registerTypes;
  /// Subsystems to set up, in order, after the engine is made and before the first scene.
  std::vector<Installer> installers;
  /// Subsystems that write to the data folder (preferences, the analytics outbox), set up after
  /// them once the start scene and the script have loaded: refused content writes nothing.
  std::vector<Installer> lateInstallers;
  /// Finds UI elements for scenario `tap` commands (filled by the UI toolkit).
  UiElementLocator locateUiElement;
  /// Creates the maps a loaded scene makes only while it runs (a chapter table's maps), so that
  /// --bake-nav and --check-nav see their navigation meshes too; empty: scenes' own maps only.
  std::function<void(Engine&)> createRuntimeMaps;
};

/// The content folder to use: `given` when set, else ./content, else a content folder next to
/// or above the program, else the source tree's content folder.
std::string FindContentDir(const std::string& given);

/// Runs the program as the command line says; returns the exit status.
int RunMain(int argc, char** argv, const GameHooks& game);

/// Loads each scene of the build list named by `scenes` (with the maps `createRuntimeMaps` makes
/// in it, when given) and, for every map with a navigation mesh, writes it to `folder` (or, with
/// `checkOnly`, checks the mesh there and that every mesh there has a map). Returns the exit
/// status.
int BakeNavMeshes(Engine& engine, const std::vector<int>& scenes, const std::string& folder, bool checkOnly,
                  const std::function<void(Engine&)>& createRuntimeMaps = {});

/// Runs `engine` headless for the frames or seconds of `options` on a fixed frame time
/// (10 s when neither is given), stopping early when the engine is asked to quit.
/// Returns the number of frames run.
long long RunHeadless(Engine& engine, const RunOptions& options);

}  // namespace dw
