/*
 * Turns a command line into one run of the game and the run into an exit status. RunMain parses
 * the options, registers types, installs the subsystems on a new engine and builds the scene list.
 * It then takes one path: checking scenes, baking or checking navigation meshes, a windowed run,
 * or a headless loop. The order matters: types come before installers, installers before content
 * is read, and the late installers wait until the scenes and the script have been read without
 * error. A stage that fails prints its message and returns its status at once, so later stages
 * don't run.
 */
#include "platform/app/runner.h"

#include "platform/app/platform_setup.h"
#include "platform/app/windowed_runner.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/profile.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/data/scene_dump.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/render/screenshot.h"
#include "platform/storage/preference_store.h"

namespace dw {

namespace fs = std::filesystem;

namespace {
// The length of a headless run given neither --frames nor --seconds; at the default frame time it
// makes 600 frames.
constexpr double kDefaultSeconds = 10.0;
// A script without --seconds or --frames runs until it is done, but never longer than this.
constexpr double kScriptCapSeconds = 3600.0;
// The longest run --seconds and --frames ask for (over eleven days of game time at 60 frames a
// second); more is a typing mistake, and would run until killed.
constexpr double kMaxRunSeconds = 1e6;
constexpr long long kMaxRunFrames = 100'000'000;

void PrintUsage() {
  std::fprintf(stderr,
               "usage: dronewalk [--headless] [--scene FILE] [--seconds S | --frames N] "
               "[--dt S] [--trace CATEGORIES] [--script FILE] [--bot-view] [--seed N] [--dump] [--help]\n");
}

void PrintErrors(const std::string& text) {
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
}

// Rounds up, so a run covers at least the time asked for: 1 s at 0.3 s a frame gives 3.33, so 4
// frames. The 1e-9 absorbs division error: a quotient of 10.0000000000001 would otherwise become
// 11 frames instead of 10. The largest case the options allow, 1e6 s at 1e-4 s, is 10^10 frames
// and fits a long long.
long long FramesFor(double seconds, double dt) {
  return static_cast<long long>(std::ceil(seconds / dt - 1e-9));
}

// A number option in [lo, hi], written as a plain decimal number: NaN, infinities and numbers
// beyond a double are refused, and the message shows the bounds the way a person writes them.
CLI::Validator NumberIn(double lo, double hi, bool openLow) {
  // CLI11 takes an empty string from a validator as acceptance and anything else as the error
  // message. The second argument is the description it shows in the help.
  return CLI::Validator(
      [lo, hi, openLow](std::string& text) -> std::string {
        char* end = nullptr;
        // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE
        // would refuse a good number.
        errno = 0;
        double v = std::strtod(text.c_str(), &end);
        // The end test refuses trailing text such as "5s", where strtod stops at the s. strtod
        // reads "inf" and "nan" without an error, which is why isfinite is needed. With openLow
        // the lower bound itself is refused, so --seconds 0 is an error while --dt 0.0001 passes.
        bool ok = !text.empty() && end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(v) &&
                  (openLow ? v > lo : v >= lo) && v <= hi;
        if (ok) return {};
        return fmt::format("\"{}\" is not a number {} {} and at most {}", text,
                           openLow ? "above" : "of at least", lo, hi);
      },
      fmt::format("NUMBER in {}{}, {}]", openLow ? "(" : "[", lo, hi));
}

// A whole number in [lo, hi]; digits beyond a 64-bit integer are refused, not clamped.
CLI::Validator WholeNumberIn(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        // from_chars reports overflow through ec and leaves v alone, so ec has to be tested as
        // well as the range: v would still be 0, which --frames accepts. The ptr test refuses
        // "12x".
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size() && v >= lo && v <= hi) return {};
        return fmt::format("\"{}\" is not a whole number from {} to {}", text, lo, hi);
      },
      fmt::format("INT in [{}, {}]", lo, hi));
}

// Screenshot requests are checked before anything runs: a folder that is not there is an error
// now rather than a lost picture at the end.
std::string CheckScreenshots(const std::vector<std::string>& requests) {
  for (const std::string& text : requests) {
    ScreenshotRequest r;
    std::string error;
    if (!ParseScreenshotRequest(text, r, error)) return error;
    fs::path folder = fs::path(r.path).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and means the current folder, so it needs no test. The
    // overload with ec doesn't throw; a folder that can't be examined counts as absent.
    if (!folder.empty() && !fs::is_directory(folder, ec))
      return fmt::format("screenshot \"{}\": the folder {} does not exist", text, folder.string());
  }
  return {};
}
}  // namespace

// CLI11 writes the values straight into `o`: an option that isn't given keeps its default from
// RunOptions, and the optional ones stay empty. When a status is returned, `o` may be partly
// filled, so the caller must stop. Rules between options that CLI11 isn't told about are tested
// after the parse.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& o) {
  CLI::App app{"Dronewalk: a first-person adventure in three chapters", "dronewalk"};
  app.set_version_flag("--version", std::string("dronewalk ") + DW_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window or sound device on a fixed frame time");
  auto* seconds = app.add_option("--seconds", o.seconds, "Stop after this much game time")
                      ->check(NumberIn(0.0, kMaxRunSeconds, true));
  // Only one length may be given, because the code that uses them looks at frames first and would
  // ignore the seconds without a word.
  app.add_option("--frames", o.frames, "Stop after this many frames (headless; 0 loads and stops)")
      ->check(WholeNumberIn(0, kMaxRunFrames))
      ->excludes(seconds);
  // The lower bound also keeps FramesFor from dividing by zero.
  app.add_option("--dt", o.dt, "Frame time in seconds for headless runs")
      ->check(NumberIn(1e-4, 0.333, false));
  app.add_option("--trace", o.trace, "Print trace lines of these comma-separated categories (or all)");
  app.add_option("--data-dir", o.dataDir, "Folder for preferences and saves");
  app.add_option("--content", o.content, "The content folder (scenes, templates, project.json)");
  app.add_option("--scene", o.scene, "Start in this scene file instead of scene 0");
  app.add_option("--script", o.script, "Play this scenario script");
  app.add_flag("--bot-view", o.botView, "Draw the scenario bot's planned path in the debug overlay (F3)");
  app.add_option("--seed", o.seed, "Seed of the random source");
  app.add_flag("--offline", o.offline, "Report no internet connection");
  app.add_flag("--no-ads", o.noAds, "Show no ads");
  app.add_option("--ads", o.ads, "Local ad network: fill, nofill, fail, showfail, latency=S, video=S");
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  app.add_flag("--dump", o.dump, "Print the scene tree with every field when the run ends");
  app.add_flag("--check", o.check, "Check every scene of the project (and --scene), then stop");
  app.add_flag("--bake-nav", o.bakeNav, "Bake every map's navigation mesh into <content>/nav, then stop");
  app.add_flag("--check-nav", o.checkNav,
               "Check that every map's navigation mesh in <content>/nav matches it, then stop");
  app.add_option("--bench-frames", o.benchFrames,
                 "Windowed: run N frames unpaced, then print frame times and each system's time")
      ->check(WholeNumberIn(1, kMaxRunFrames));
  app.add_option("--bench-log", o.benchLog, "With --bench-frames: write each frame's times to FILE (CSV)");
  app.add_option("--screenshot", o.screenshots, "Write a screenshot at T seconds: T:FILE.png");
  // CLI11 reports help, version and mistakes by throwing. The first two derive from ParseError, so
  // they must be caught before it or --help would end with status 2. For them exit prints the text
  // and returns 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // exit prints the message; its own return value, which differs by kind of error, is dropped
    // because the runner uses 2 for all bad arguments.
    app.exit(e);
    PrintUsage();
    return 2;
  }
  if (!o.benchLog.empty()) {
    const fs::path folder = fs::path(o.benchLog).parent_path();
    std::error_code ec;
    std::string error;
    // Zero means the option was not given, since its validator demands at least 1.
    if (o.benchFrames == 0) error = "--bench-log needs --bench-frames";
    else if (!folder.empty() && !fs::is_directory(folder, ec))
      error = fmt::format("--bench-log \"{}\": the folder {} does not exist", o.benchLog, folder.string());
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  if (std::string error = CheckScreenshots(o.screenshots); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return std::nullopt;
}

// The first folder that fits wins. One given by the user is returned untested, so a wrong path
// shows up as a content error in RunMain instead of being replaced by another folder.
std::string FindContentDir(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  if (fs::is_regular_file("content/project.json", ec)) return "content";
  // On Linux this link names the running program. Where it can't be read, ec is set and the walk
  // upwards is skipped.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Looks beside the program and then in each folder above it, short of the root. For
    // /opt/game/bin/dronewalk it tries /opt/game/bin/content, /opt/game/content and /opt/content.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::is_regular_file(p / "content" / "project.json", ec)) return (p / "content").string();
    }
  }
#ifdef DW_SOURCE_CONTENT_DIR
  if (fs::is_directory(DW_SOURCE_CONTENT_DIR, ec)) return DW_SOURCE_CONTENT_DIR;
#endif
  // Nothing was found; a name is still returned so that the error message of the caller can show
  // where content was expected.
  return "content";
}

// Loads the scenes one after another, runs a frame in each and handles the surfaces the navigation
// system then knows. A bad mesh is printed and counted but doesn't end the loop, so one run lists
// the problems of all maps.
int BakeNavMeshes(Engine& engine, const std::vector<int>& scenes, const std::string& folder, bool checkOnly,
                  const std::function<void(Engine&)>& createRuntimeMaps) {
  NavigationSystem* nav = engine.GetSystem<NavigationSystem>();
  if (!nav) {
    std::fprintf(stderr, "no navigation system is installed\n");
    return 2;
  }
  // A bake starts from the maps themselves, never from the meshes being replaced.
  const std::string shipped = nav->bakedMeshFolder();
  nav->SetBakedMeshFolder("");
  // Holds the mesh file names seen so far, across scenes: a map used by two scenes is handled
  // once, at its first appearance. The search for leftover files below also relies on it, so
  // `scenes` has to cover the whole project for that search to be right.
  std::set<std::string> maps;
  int problems = 0;
  for (int index : scenes) {
    engine.LoadScene(index);
    engine.Frame(1.0f / 60.0f);
    // Runtime maps bake as they are made (their first activation), before any of their Start
    // steps can hide a collider, so they are baked and checked at once.
    if (createRuntimeMaps) createRuntimeMaps(engine);
    for (NavMeshSurface* surface : nav->surfaces()) {
      const std::string file = surface->meshFileName();
      if (!maps.insert(file).second) continue;
      std::string error;
      // CheckMeshFile returns its problem as text, while WriteMeshFile returns success and fills
      // `error`. A false return with no text counts neither as written nor as a problem.
      if (checkOnly) error = surface->CheckMeshFile(folder);
      else if (surface->WriteMeshFile(folder, error)) Log("nav: wrote {}/{}", folder, file);
      if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        ++problems;
      }
    }
  }
  // The check in the other direction: a mesh file whose name no surface produced, say one left
  // behind by a renamed map, is a problem too.
  std::error_code ec;
  if (checkOnly && fs::is_directory(folder, ec))
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".navmesh" && !maps.count(entry.path().filename().string())) {
        std::fprintf(stderr, "%s: no map of the project has this name\n", entry.path().string().c_str());
        ++problems;
      }
  if (checkOnly && problems == 0) Log("nav: the {} shipped meshes match their maps", maps.size());
  // The engine gets back the mesh folder it had before the call, whatever the outcome.
  nav->SetBakedMeshFolder(shipped);
  return problems ? 2 : 0;
}

long long RunHeadless(Engine& engine, const RunOptions& o) {
  // Frames win over seconds. A limit of 0 runs no frame at all, and a quit asked for before the
  // loop does the same.
  long long limit = o.frames ? *o.frames : FramesFor(o.seconds ? *o.seconds : kDefaultSeconds, o.dt);
  long long n = 0;
  while (n < limit && !engine.quitRequested()) {
    engine.Frame(static_cast<float>(o.dt));
    ++n;
  }
  return n;
}

// Failures before the engine loads a scene give status 2. After that the status comes from the
// window, the script's checks or, last of all, the lost preferences.
int RunMain(int argc, char** argv, const GameHooks& game) {
  // Taken before parsing, so the start time handed to the windowed runner includes the whole
  // set-up.
  const auto started = std::chrono::steady_clock::now();
  RunOptions options;
  if (auto status = ParseCommandLine(argc, argv, options)) return *status;
  // Seeded before registration and the installers, so random numbers drawn during set-up follow
  // the seed as well.
  if (options.seed) Random::Seed(*options.seed);
  RegisterPlatformTypes();
  if (game.registerTypes) game.registerTypes();

  if (options.headless && !options.screenshots.empty()) {
    std::fprintf(stderr, "--screenshot needs a window; it cannot be used with --headless\n");
    return 2;
  }

  const std::string contentDir = FindContentDir(options.content);
  Engine engine;
  InputSystem& input = InstallInput(engine);
  ContentLibrary& content = engine.AddSystem<ContentLibrary>(SystemOrder::kContent, contentDir);
  // Runs the installers in list order and stops at the first error, after printing it. Empty
  // entries are skipped, because calling an empty std::function throws.
  auto installAll = [&](const std::vector<Installer>& list) {
    for (const Installer& install : list) {
      if (!install) continue;
      if (auto done = install(engine, options); !done) {
        PrintErrors(done.error());
        return false;
      }
    }
    return true;
  };
  if (!installAll(game.installers)) return 2;

  std::error_code ec;
  Project project;
  // A missing project.json is accepted when --scene is given; the project then has no scenes and
  // the named one becomes the whole list.
  if (fs::exists(fs::path(contentDir) / "project.json", ec)) {
    auto loaded = content.LoadProject();
    if (!loaded) {
      PrintErrors(loaded.error());
      return 2;
    }
    project = *loaded;
  } else if (options.scene.empty()) {
    PrintErrors(fmt::format("{}/project.json: no such file (use --content DIR or --scene FILE)", contentDir));
    return 2;
  }
  // Entry i must stand for project.scenes[i], since an index found in project.scenes below is used
  // to load from this list.
  std::vector<SceneEntry> scenes = content.BuildList(project);

  // --scene names a file from here, or else one inside the content folder.
  std::string sceneFile;
  if (!options.scene.empty()) {
    fs::path p(options.scene);
    // The path is made absolute because it is joined to the content folder below, and joining with
    // an absolute path yields that path unchanged. Any other name stays relative and so is looked
    // up inside the content folder.
    if (fs::exists(p, ec) || p.is_absolute()) sceneFile = fs::absolute(p, ec).lexically_normal().string();
    else sceneFile = options.scene;
  }
  int startIndex = 0;
  if (!sceneFile.empty()) {
    // A scene of the build list keeps its build index.
    fs::path wanted = fs::absolute(fs::path(contentDir) / sceneFile, ec).lexically_normal();
    startIndex = -1;
    // Compares normalized absolute paths, so "maps/../a" matches "a"; links are not resolved. The
    // loop runs to the end, so of two equal entries the later one is taken.
    for (size_t i = 0; i < project.scenes.size(); ++i)
      if (fs::absolute(fs::path(contentDir) / project.scenes[i], ec).lexically_normal() == wanted)
        startIndex = static_cast<int>(i);
    if (startIndex < 0) {
      // Appended at the end so that the project's scenes keep their indices: with three of them,
      // this one gets index 3.
      scenes.push_back(content.MakeSceneEntry(sceneFile));
      startIndex = static_cast<int>(scenes.size()) - 1;
    }
  }
  if (scenes.empty()) {
    PrintErrors(fmt::format("{}/project.json lists no scenes", contentDir));
    return 2;
  }

  if (options.check) {
    bool ok = true;
    std::vector<std::string> files = project.scenes;
    if (!sceneFile.empty()) files.push_back(sceneFile);
    // Goes on after a bad file, so one --check reports the problems of all scenes.
    for (const std::string& f : files) {
      auto loaded = content.LoadScene(f);
      if (!loaded) {
        PrintErrors(loaded.error());
        ok = false;
      }
    }
    // The late installers run only when all scenes have loaded; their failure makes the check fail
    // too.
    if (!ok) return 2;
    return installAll(game.lateInstallers) ? 0 : 2;
  }

  if (options.bakeNav || options.checkNav) {
    std::vector<int> indices;
    for (size_t i = 0; i < project.scenes.size(); ++i) indices.push_back(static_cast<int>(i));
    // An index past the project's scenes means --scene named a file outside the list. Otherwise
    // the start scene is already among the indices.
    if (startIndex >= static_cast<int>(project.scenes.size())) indices.push_back(startIndex);
    engine.SetBuildScenes(std::move(scenes));
    int status = BakeNavMeshes(engine, indices, (fs::path(contentDir) / "nav").string(), options.checkNav,
                               game.createRuntimeMaps);
    engine.Shutdown();
    return status;
  }

  // The start scene is checked before anything runs, so bad content stops here.
  auto start = content.LoadScene(sceneFile.empty() ? project.scenes[0] : sceneFile);
  if (!start) {
    PrintErrors(start.error());
    return 2;
  }

  // The script is read before the late installers, so a mistake in it also stops the run before
  // anything goes to the data folder. The second argument says whether UI elements can be found;
  // commands that need them are refused while parsing.
  std::optional<Scenario> scenario;
  if (!options.script.empty()) {
    auto loaded = LoadScenario(options.script, static_cast<bool>(game.locateUiElement));
    if (!loaded) {
      PrintErrors(loaded.error());
      return 2;
    }
    scenario = std::move(*loaded);
  }
  if (!installAll(game.lateInstallers)) return 2;

  if (scenario) {
    // Checks read every category; only the asked-for ones are printed.
    std::set<std::string, std::less<>> shown;
    bool showAll = false;
    // Splits at the commas. For "ai,nav" the names start at 0 and 3, then begin becomes 7, past
    // the size of 6, and the loop ends. An empty list gives one empty name, which is ignored, so
    // nothing is printed.
    for (size_t begin = 0; begin <= options.trace.size();) {
      size_t comma = options.trace.find(',', begin);
      if (comma == std::string::npos) comma = options.trace.size();
      std::string name = options.trace.substr(begin, comma - begin);
      if (name == "all") showAll = true;
      else if (!name.empty()) shown.insert(name);
      begin = comma + 1;
    }
    Trace::Enable("all");
    // The category is the word after the " f=" field: in "x f=90 nav arrived" it is "nav". A line
    // without that field has an empty category and is printed only under "all". The names are
    // captured by copy because the sink outlives this block.
    Trace::SetSink([shown, showAll](const std::string& line) {
      size_t f = line.find(" f=");
      size_t a = f == std::string::npos ? std::string::npos : line.find(' ', f + 1);
      size_t b = a == std::string::npos ? std::string::npos : line.find(' ', a + 1);
      std::string_view category =
          a == std::string::npos ? std::string_view() : std::string_view(line).substr(a + 1, b - a - 1);
      if (showAll || shown.count(category)) std::printf("%s\n", line.c_str());
    });
  } else if (!options.trace.empty()) {
    Trace::Enable(options.trace);
  }

  // Tracing is set up before this load, so lines written while the scene loads are seen too.
  engine.SetBuildScenes(std::move(scenes));
  engine.LoadScene(startIndex);

  ScenarioPlayer* player = nullptr;
  if (scenario)
    player = &engine.AddSystem<ScenarioPlayer>(SystemOrder::kScenario, engine, std::move(*scenario), input,
                                               game.locateUiElement, &content);

  long long frames = 0;
  if (!options.headless) {
    WindowedOptions w;
    w.started = started;
    w.fullscreen = options.fullscreen;
    w.screenshots = options.screenshots;
    w.benchFrames = options.benchFrames;
    w.benchLog = options.benchLog;
    w.botView = options.botView;
    // With neither limit given, WindowedOptions keeps its own defaults.
    if (options.frames) w.maxFrames = *options.frames;
    else if (options.seconds) w.maxGameSeconds = *options.seconds;
    SdlInput devices(input);
    // The handler refers to `devices`, which lives until the end of this block and so outlasts
    // RunWindowed. Real devices feed the same InputSystem as the script.
    w.onEvent = [&devices](const SDL_Event& e) { devices.HandleEvent(e); };
    WindowedResult result;
    int windowStatus = RunWindowed(engine, w, &result);
    frames = result.frames;
    if (options.benchFrames > 0 && windowStatus == 0)
      std::printf("bench: mean ms per frame by scope over %lld frames\n%s", Profiler::frames(),
                  Profiler::Report().c_str());
    // A window failure ends the run here with its own status, before the script is judged or the
    // scene dumped.
    if (windowStatus != 0) {
      engine.Shutdown();
      return windowStatus;
    }
  } else if (player && !options.frames && !options.seconds) {
    // Without an explicit length the script decides: at 60 frames a second the cap is 216,000
    // frames. With --frames or --seconds, RunHeadless is used instead, and it doesn't stop when
    // the script is done.
    const long long cap = FramesFor(kScriptCapSeconds, options.dt);
    while (frames < cap && !engine.quitRequested() && !player->finished()) {
      engine.Frame(static_cast<float>(options.dt));
      ++frames;
    }
  } else {
    frames = RunHeadless(engine, options);
  }

  int status = 0;
  if (player) {
    // Finish turns whatever the script has left undone into failures, so it must come before they
    // are read.
    player->Finish();
    Trace::Flush();
    for (const std::string& f : player->failures()) std::fprintf(stderr, "%s\n", f.c_str());
    if (player->failed()) status = 1;
  }
  // Must come before Shutdown, as it prints the live scene.
  if (options.dump) {
    std::string dump = DumpScene(engine);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
  }
  engine.Shutdown();
  // The sink stays in place during Shutdown, so lines traced there still pass the category filter.
  Trace::SetSink({});
  Log("dronewalk: ran {} frames ({:.3f} s of game time)", frames, Time::time);
  // A headless run is a test or a tool: preferences it could not keep make it fail.
  if (options.headless && status == 0 && PreferenceStore::KeysLostAtExit() > 0) status = 3;
  return status;
}

}  // namespace dw
