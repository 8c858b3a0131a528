#pragma once
// MenuSceneTest: the menu scene of menus_scene.json, loaded and alive, with a probe on every
// screen that records its object's activation ("Lose on") and deactivation ("Lose off").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "game.h"
#include "platform/data/content_library.h"
#include "platform/data/registry.h"
#include "platform/render/light.h"
#include "platform/ui/register_ui_types.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"

namespace gametest {

class ScreenProbe : public dw::Component {
  DW_COMPONENT(ScreenProbe, dw::Component)
 public:
  void OnEnable() override { dwtest::EventRecorder::Add(name() + " on"); }
  void OnDisable() override { dwtest::EventRecorder::Add(name() + " off"); }
};

class MenuSceneTest : public dwtest::EngineTest {
 protected:
  static constexpr const char* kMenus[] = {"GamePlay",       "Home",      "Lose", "Win",
                                           "WinFullChapter", "Tutorials", "Intro"};
  static constexpr const char* kPopups[] = {"Pause", "ItemRewards", "Settings"};

  /// Loads the scene; with `firstFrame` the frame that runs the managers' Start is stepped too.
  void LoadMenus(bool firstFrame = true) {
    dw::RegisterUiTypes();
    dw::RegisterComponent<dw::Light>();
    game::RegisterGameTypes();
    auto& content = engine().AddSystem<dw::ContentLibrary>(0, ".");
    auto scene = content.LoadScene(DW_MENUS_SCENE);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    ASSERT_NE(game::UIManager::ins, nullptr);
    ASSERT_NE(game::PopupManager::ins, nullptr);
    for (const char* m : kMenus) AddProbe(std::string("Menus/") + m);
    for (const char* p : kPopups) AddProbe(std::string("Popups/") + p);
    dwtest::EventRecorder::Clear();
    if (firstFrame) Step();
    dwtest::EventRecorder::Clear();
  }

  /// The names of the menus (or popups) whose objects are active, in scene order.
  std::vector<std::string> Shown(const char* parent) {
    std::vector<std::string> shown;
    for (dw::Transform* child : engine().Find(parent)->transform()->children())
      if (child->gameObject()->activeSelf()) shown.push_back(child->gameObject()->name());
    return shown;
  }
  std::vector<std::string> ShownMenus() { return Shown("Menus"); }
  std::vector<std::string> ShownPopups() { return Shown("Popups"); }

  game::UIManager& menus() { return *game::UIManager::ins; }
  game::PopupManager& popups() { return *game::PopupManager::ins; }
  const std::vector<std::string>& events() const { return dwtest::EventRecorder::Events(); }

 private:
  void AddProbe(const std::string& path) {
    dw::SceneObject* o = engine().Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->AddComponent<ScreenProbe>();
  }
};

}  // namespace gametest
