/*
 * Builds the engine that the player tests run in and brings a test room to a playable state. The
 * constructor installs the systems, input and audio trace; LoadRoom then loads a scene, opens the
 * game HUD and swaps the room's player for a freshly spawned one that has landed. The remaining
 * helpers look objects up by path on each call, so they depend on a room having been loaded.
 */
#include "player_fixture.h"

#include <stdlib.h>

#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/app/ui_bridge.h"
#include "platform/audio/audio.h"
#include "platform/core/layers.h"
#include "platform/data/content_library.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"
#include "ui/ui_manager.h"

namespace playertest {

void InstallPlayerSystems(dw::Engine& engine, const std::filesystem::path& dataDir) {
  dw::RegisterPlatformTypes();
  dw::RegisterRenderTypes();
  game::RegisterGameTypes();
  auto folder = dw::SetUpDataFolder(dataDir.string());
  EXPECT_TRUE(folder) << folder.error();
  dw::InstallPreferenceStore(engine, dataDir);
  dw::InstallActionMap(engine);
  // No sound device is opened; tests follow the clips through the audio trace that the constructor
  // captures.
  dw::InstallAudio(engine, dw::AudioDeviceKind::Null);
  dw::TweenSystem::Install(engine);
  engine.AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
  dw::InstallUi(engine);
  auto assets = dw::LoadPlatformAssets(DW_CONTENT_DIR);
  EXPECT_TRUE(assets) << assets.error();
  auto& content = engine.AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
  auto project = content.LoadProject();
  EXPECT_TRUE(project) << project.error();
  // One slot for each of the 32 layers, placed by index: a layer with index 8 fills names[8], and
  // unused slots stay empty.
  std::vector<std::string> names(32);
  for (const auto& [name, index] : project->layers) names[static_cast<size_t>(index)] = name;
  auto layers = dw::SetLayerNames(names);
  EXPECT_TRUE(layers) << layers.error();
}

PlayerTest::PlayerTest() {
  InstallPlayerSystems(engine(), dataDir_);
  input_ = &dw::InstallInput(engine());
  actions_ = &dw::InstallActionMap(engine());
  ui_ = engine().GetSystem<dw::EventSystem>();
  CaptureTrace("audio");
}

// The ASSERTs end only this function, so a caller has to check HasFatalFailure before it uses the
// room.
void PlayerTest::LoadRoom(const std::string& file) {
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  auto scene = content->LoadScene(std::string(DW_PLAYER_TEST_DATA "/") + file);
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  Step(1, kFrame);
  game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
  // As in play, the player is created into a running HUD (the HUD's stick and look area then
  // update before it every frame): the room's own player makes way for a fresh one.
  dw::SceneObject* placed = engine().Find("player");
  ASSERT_NE(placed, nullptr);
  // Read before the object is destroyed, as the new player spawns at the same spot.
  const dw::Vec3 at = placed->transform()->position();
  engine().Destroy(placed);
  // player() searches by name, so the old player has to be gone before another takes its place.
  Step(1, kFrame);
  auto tmpl = content->LoadTemplate("templates/player.json");
  ASSERT_TRUE(tmpl) << tmpl.error();
  dw::SceneObject* spawned = dw::Instantiate(**tmpl, at, dw::Quat(1, 0, 0, 0));
  game::GameController::ins->playerMovement = spawned->GetComponent<game::PlayerMovement>();
  player()->velocity = dw::Vec3(0.0f, -40.0f, 0.0f);  // what the game controller gives every spawn
  ASSERT_NE(player(), nullptr);
  // Waits at most 120 frames for the landing, so tests begin with a grounded player.
  StepUntil([&] { return player()->isGrounded; }, 120, kFrame);
  ASSERT_TRUE(player()->isGrounded) << "the player lands on the floor";
  Step(5, kFrame);
}

// Gives null when no player is found at the root, as during a lift ride, when the player is a
// child of the cabin.
game::PlayerMovement* PlayerTest::player() {
  dw::SceneObject* o = engine().Find("player");
  return o ? o->GetComponent<game::PlayerMovement>() : nullptr;
}

game::GameJoystick& PlayerTest::stick() {
  return *Object("UI/GamePlay/Stick").GetComponent<game::GameJoystick>();
}

game::FixedTouchField& PlayerTest::touchField() {
  return *Object("UI/GamePlay/Look").GetComponent<game::FixedTouchField>();
}

dw::SceneObject& PlayerTest::Object(const std::string& path) {
  dw::SceneObject* o = engine().Find(path);
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

void PlayerTest::Teleport(dw::Vec3 position) { player()->transform()->SetPosition(position); }

}  // namespace playertest
