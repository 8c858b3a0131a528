#pragma once
// GameBench: the engine the game-scene benchmarks run, set up once the same way for all of them:
// the game's types, storage in a fresh temporary folder, the action map, input, the null audio
// device, tweens, physics and the UI, the platform assets and the content library with the
// project's layers; on request the animators and the local services. The folder and the engine
// go when it does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
#include "platform/render/register_render_types.h"
#include "platform/services/local_services.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/sprite.h"
#include "ui/ui_manager.h"

namespace dwbench {

/// Writes `what` and ends the benchmark program.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

/// What a game-scene benchmark needs beyond the common set-up.
struct GameBenchOptions {
  /// Name of the data folder, made afresh in the system's temporary folder.
  std::string folder;
  /// Installs the animator system.
  bool animators = false;
  /// Installs the local services with this `--ads` value (empty: services.json's own); none when unset.
  std::optional<std::string> ads;
};

class GameBench {
 public:
  explicit GameBench(const GameBenchOptions& options) {
    dw::SetLogToStderr(false);
    dataDir = std::filesystem::temp_directory_path() / options.folder;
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
    physics = &engine->AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
    ui = &dw::InstallUi(*engine);
    if (options.animators) dw::AnimatorSystem::Install(*engine);
    (void)dw::LoadPlatformAssets(DW_CONTENT_DIR);
    if (options.ads) {
      dw::LocalServicesOptions services;
      services.contentFolder = DW_CONTENT_DIR;
      services.dataFolder = dataDir;
      services.ads = *options.ads;
      if (auto installed = dw::InstallLocalServices(*engine, services); !installed) Fail(installed.error());
    }
    content = &engine->AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
    auto project = content->LoadProject();
    if (!project) Fail(project.error());
    std::vector<std::string> names(32);
    for (const auto& [name, index] : project->layers) names[static_cast<size_t>(index)] = name;
    (void)dw::SetLayerNames(names);
  }
  ~GameBench() {
    engine->Shutdown();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  GameBench(const GameBench&) = delete;
  GameBench& operator=(const GameBench&) = delete;

  /// Instantiates the scene file at `path` and runs one frame of `dt` seconds.
  void LoadScene(const std::string& path, float dt) {
    dw::SpriteLibrary::SetSearchPaths({content->root()});
    auto scene = content->LoadScene(path);
    if (!scene) Fail(scene.error());
    engine->InstantiateAll(**scene);
    engine->Frame(dt);
  }
  /// Shows the HUD, then starts chapter 1 as the home screen's play button does.
  static void PlayFirstChapter() {
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    game::GameController::ins->PlayChapter(0);
  }
  /// The audio clips are made on worker threads, whose allocations the counter sees too: waits
  /// (up to 20 s) until a tenth of a second goes by with none.
  static void WaitForQuietWorkers() {
    for (int i = 0; i < 200; ++i) {
      const long long seen = Allocations();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (Allocations() == seen) break;
    }
  }

  /// The data folder (preferences, the analytics outbox).
  std::filesystem::path dataDir;
  std::unique_ptr<dw::Engine> engine;
  dw::InputSystem* input = nullptr;
  dw::EventSystem* ui = nullptr;
  dw::PhysicsWorld* physics = nullptr;
  dw::ContentLibrary* content = nullptr;
};

}  // namespace dwbench
