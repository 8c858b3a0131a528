#include "platform/app/platform_setup.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/anim/animator_controllers.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/register_anim_types.h"
#include "platform/app/input_bindings.h"
#include "platform/app/nav_static_colliders.h"
#include "platform/app/nav_static_renderers.h"
#include "platform/app/register_app_types.h"
#include "platform/app/target_tweens.h"
#include "platform/app/ui_ad_view.h"
#include "platform/app/ui_bridge.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/register_audio_types.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/data/content_library.h"
#include "platform/input/action_map.h"
#include "platform/nav/navigation.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/camera_system.h"
#include "platform/render/material_loader.h"
#include "platform/render/register_render_types.h"
#include "platform/services/local_services.h"
#include "platform/services/register_services_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/register_tween_types.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/sprite.h"

namespace dw {
namespace fs = std::filesystem;

void RegisterPlatformTypes() {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAudioTypes();
  RegisterTweenTypes();
  RegisterAnimTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  RegisterServicesTypes();
  RegisterAppTypes();
}

void RegisterAppTypes() {
  RegisterColorBindings();
  RegisterNavigationStaticColliders();
  RegisterNavigationStaticRenderers();
}

namespace {

Result<void> InstallStorage(Engine& engine, const RunOptions& o) {
  auto folder = SetUpDataFolder(o.dataDir);
  if (!folder) return Error{folder.error()};
  PreferenceStore& store = InstallPreferenceStore(engine, folder.value());
  ConnectBindingsToPreferences(InstallActionMap(engine), store);
  return {};
}

}  // namespace

Result<void> LoadPlatformAssets(const std::string& contentDir) {
  const fs::path root(contentDir);
  // Scene files name PNG sprites inside the content folder, wherever the game was started from.
  SpriteLibrary::SetSearchPaths({contentDir});
  // A settings file that is there but cannot be read (a folder, say) is reported by its loader.
  if (fs::exists(root / "audio" / "sounds.json")) {
    auto clips = LoadAudioContent(contentDir);
    if (!clips) return Error{clips.error()};
  }
  // materials.json, then every file of materials/ in name order, read as one set.
  std::vector<fs::path> materialFiles;
  if (fs::exists(root / "materials.json")) materialFiles.push_back(root / "materials.json");
  std::error_code ec;
  if (fs::is_directory(root / "materials", ec)) {
    std::vector<fs::path> more;
    for (const auto& entry : fs::directory_iterator(root / "materials", ec))
      if (entry.path().extension() == ".json") more.push_back(entry.path());
    std::sort(more.begin(), more.end());
    materialFiles.insert(materialFiles.end(), more.begin(), more.end());
  }
  if (!materialFiles.empty()) {
    auto materials = LoadMaterialFiles(materialFiles);
    if (!materials) return Error{materials.error()};
  }
  if (fs::is_directory(root / "anim")) {
    auto controllers = AnimatorControllers::LoadFolder(root / "anim");
    if (!controllers) return Error{controllers.error()};
  }
  return {};
}

namespace {

Result<void> InstallPhysics(Engine& engine, ContentLibrary* content) {
  if (!engine.GetSystem<PhysicsWorld>()) engine.AddSystem<PhysicsWorld>(SystemOrder::kPhysics);
  if (!content) return {};
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(content->root()) / "project.json", ec)) return {};
  auto project = content->LoadProject();
  if (!project) return {};  // the runner reports a broken project itself
  std::vector<std::string> names;
  for (const auto& [name, index] : project->layers) {
    if (index < 0 || index > 31) continue;
    if (names.size() <= static_cast<size_t>(index)) names.resize(static_cast<size_t>(index) + 1);
    names[static_cast<size_t>(index)] = name;
  }
  return SetLayerNames(names);
}

}  // namespace

void AddPlatformInstallers(GameHooks& hooks) {
  hooks.installers.insert(
      hooks.installers.begin(),
      {[](Engine& e, const RunOptions& o) -> Result<void> {
         InstallAudio(e, o.headless ? AudioDeviceKind::Null : AudioDeviceKind::Mixer);
         TweenSystem::Install(e);
         AnimatorSystem::Install(e);
         auto* content = e.GetSystem<ContentLibrary>();
         // Rendered and decoded clips are kept in the data folder for the next start. The folder
         // is only chosen here: storage sets it up once the content has loaded (the cache makes
         // its own folders when it first keeps a clip).
         if (auto folder = ChooseDataFolder(o.dataDir))
           AudioClipLibrary::SetCacheFolder((folder.value() / "cache" / "audio").string());
         return LoadPlatformAssets(content ? content->root() : std::string("content"));
       },
       [](Engine& e, const RunOptions&) { return InstallPhysics(e, e.GetSystem<ContentLibrary>()); },
       [](Engine& e, const RunOptions&) -> Result<void> {
         auto* content = e.GetSystem<ContentLibrary>();
         auto settings = LoadNavigationSettings(
             (fs::path(content ? content->root() : std::string("content")) / "navigation.json").string());
         if (!settings) return Error{settings.error()};
         // Maps load their shipped meshes from content/nav (dronewalk --bake-nav writes them).
         NavigationSystem::Install(e, *settings)
             .SetBakedMeshFolder(
                 (fs::path(content ? content->root() : std::string("content")) / "nav").string());
         return {};
       },
       [](Engine& e, const RunOptions&) -> Result<void> {
         InstallUi(e);
         if (!e.GetSystem<CameraSystem>()) e.AddSystem<CameraSystem>(SystemOrder::kCameras);
         return {};
       }});
  // Storage and the services write to the data folder, so they wait until the content loaded.
  hooks.lateInstallers.insert(hooks.lateInstallers.begin(),
                              {// The services first: their settings are checked before anything is written.
                               [](Engine& e, const RunOptions& o) -> Result<void> {
                                 LocalServicesOptions s;
                                 auto* content = e.GetSystem<ContentLibrary>();
                                 s.contentFolder = content ? content->root() : std::string("content");
                                 // A content folder without service settings (a test's) runs without
                                 // services.
                                 if (!fs::exists(s.contentFolder / "services.json")) return {};
                                 auto folder = SetUpDataFolder(o.dataDir);
                                 if (!folder) return Error{folder.error()};
                                 s.dataFolder = folder.value();
                                 s.ads = o.ads;
                                 s.offline = o.offline;
                                 s.noAds = o.noAds;
                                 auto installed = InstallLocalServices(e, s);
                                 if (!installed) return Error{installed.error()};
                                 // Headless runs get the same card objects (scripts tap them), but a finished
                                 // card closes by itself so that an unattended run never waits on it.
                                 InstallUiAdView(e, **installed, o.headless);
                                 return {};
                               },
                               [](Engine& e, const RunOptions& o) { return InstallStorage(e, o); }});
  hooks.locateUiElement = [](Engine& engine, std::string_view path, Vec2& centre, std::string& error) {
    SceneObject* object = engine.Find(path);
    if (!object) {
      error.clear();  // formatted in place, so a caller that keeps its buffer does not allocate
      fmt::format_to(std::back_inserter(error), "no object at \"{}\"", path);
      return false;
    }
    EventSystem* ui = engine.GetSystem<EventSystem>();
    if (!ui) {
      error = "no UI is installed";
      return false;
    }
    std::optional<Vec2> point = ui->TapPoint(*object);
    if (!point) {
      error.clear();
      fmt::format_to(std::back_inserter(error),
                     "\"{}\" cannot be tapped: it has no rect on an active canvas, or something covers it",
                     path);
      return false;
    }
    centre = *point;
    return true;
  };
}

}  // namespace dw
