#pragma once
// GameSceneTest: the shipped game scene (content/scenes/game.json) on the headless engine with
// the local outside services, storage in a fresh folder, audio, tweens, animators and the UI, at
// 1280 x 720. Frames are 1/60 s.

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "game_scene.h"
#include "platform/anim/animator_system.h"
#include "platform/data/content_library.h"
#include "platform/services/local_services.h"
#include "player_fixture.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"

namespace uitest {

class GameSceneTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    dw::AnimatorSystem::Install(engine());
    ui().SetScreenSize({1280.0f, 720.0f});
  }
  /// Instantiates the game scene, with the small test rooms as its chapters, and runs its first
  /// frame (home shown, first-run defaults).
  void LoadGame() {
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, playertest::kFrame);
  }
  /// Presses and releases the mouse where a tap on `path` lands.
  void Tap(const std::string& path) {
    std::optional<dw::Vec2> at = ui().TapPoint(Object(path));
    ASSERT_TRUE(at) << path << " cannot be tapped";
    input().FeedMouseMove(*at);
    input().FeedMouseButton(0, true);
    Step(1, playertest::kFrame);
    input().FeedMouseButton(0, false);
    Step(1, playertest::kFrame);
  }
  /// Chapter `index` on the HUD, as the chapter list starts it.
  void PlayChapter(int index) {
    menus().ShowUI(game::MenuUI::GamePlay);
    controller().PlayChapter(index);
    Step(1, playertest::kFrame);
  }
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }
  game::UIManager& menus() { return *game::UIManager::ins; }
  game::PopupManager& popups() { return *game::PopupManager::ins; }
  game::GameController& controller() { return *game::GameController::ins; }
};

}  // namespace uitest
