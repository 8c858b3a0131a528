// Menu and popup switching: one menu at a time, in a fixed order, popups on their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/not_built_yet.h"
#include "menu_scene_fixture.h"
#include "platform/core/method_registry.h"

using game::MenuUI;
using game::PopupUI;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace gametest {
namespace {

TEST_F(MenuSceneTest, BeforeTheFirstFrameOnlyHomeIsShownWhateverWasAuthored) {
  LoadMenus(false);
  // Lose and Tutorials are authored active; nothing is switched until the first frame.
  EXPECT_THAT(ShownMenus(), ElementsAre("Home", "Lose", "Tutorials"));
  Step();
  EXPECT_THAT(ShownMenus(), ElementsAre("Home"));
  // Home was already on: it is not activated again, the two others are hidden.
  EXPECT_THAT(events(), ElementsAre("Lose off", "Tutorials off"));
  // The first frame leaves the popups as authored.
  EXPECT_THAT(ShownPopups(), ElementsAre("ItemRewards"));
}

TEST_F(MenuSceneTest, ShowUIShowsExactlyTheMenuAskedForAndLeavesPopupsAlone) {
  struct Case {
    int menu;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {static_cast<int>(MenuUI::None), {}},
      {static_cast<int>(MenuUI::GamePlay), {"GamePlay"}},
      {static_cast<int>(MenuUI::HomeUI), {"Home"}},
      {static_cast<int>(MenuUI::LoseUI), {"Lose"}},
      {static_cast<int>(MenuUI::WinUI), {"Win"}},
      {static_cast<int>(MenuUI::WinFullChapterUI), {"WinFullChapter"}},
      {static_cast<int>(MenuUI::TutorialsUI), {"Tutorials"}},
      {static_cast<int>(MenuUI::IntroUI), {"Intro"}},
      {8, {}},  // names no menu
      {-1, {}},
  };
  LoadMenus();
  popups().ShowPopup(PopupUI::Settings);
  for (const Case& c : cases) {
    // From a different start each time: all shown, so every hide is exercised too.
    for (const char* m : kMenus) engine().Find(std::string("Menus/") + m)->SetActive(true);
    menus().ShowUI(static_cast<MenuUI>(c.menu));
    EXPECT_THAT(ShownMenus(), ElementsAreArray(c.shown)) << "menu " << c.menu;
    EXPECT_THAT(ShownPopups(), ElementsAre("Settings")) << "menu " << c.menu;
  }
}

TEST_F(MenuSceneTest, ShowPopupShowsExactlyThePopupAskedForAndLeavesTheMenuAlone) {
  struct Case {
    PopupUI popup;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {PopupUI::None, {}},
      {PopupUI::Pause, {"Pause"}},
      {PopupUI::ItemRewards, {"ItemRewards"}},
      {PopupUI::Settings, {"Settings"}},
      {PopupUI::QuitGame, {}},
  };
  LoadMenus();
  menus().ShowUI(MenuUI::GamePlay);
  for (const Case& c : cases) {
    for (const char* p : kPopups) engine().Find(std::string("Popups/") + p)->SetActive(true);
    popups().ShowPopup(c.popup);
    EXPECT_THAT(ShownPopups(), ElementsAreArray(c.shown)) << "popup " << static_cast<int>(c.popup);
    EXPECT_THAT(ShownMenus(), ElementsAre("GamePlay")) << "popup " << static_cast<int>(c.popup);
  }
  // The quit popup is the home screen's own panel, not one of the manager's.
  EXPECT_FALSE(engine().Find("Menus/Home/MainQuit")->activeSelf());
}

TEST_F(MenuSceneTest, ShowingTheShownMenuOrPopupRunsNoActivationAgain) {
  LoadMenus();
  menus().ShowUI(MenuUI::GamePlay);
  popups().ShowPopup(PopupUI::Pause);
  dwtest::EventRecorder::Clear();
  menus().ShowUI(MenuUI::GamePlay);
  popups().ShowPopup(PopupUI::Pause);
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_THAT(ShownMenus(), ElementsAre("GamePlay"));
  EXPECT_THAT(ShownPopups(), ElementsAre("Pause"));
}

TEST_F(MenuSceneTest, TheHudIsLeftBeforeTheNextMenuComesAndComesBeforeTheLastOneLeaves) {
  LoadMenus();
  menus().ShowUI(MenuUI::GamePlay);
  // Shown from home: the HUD's activation runs before home is hidden.
  EXPECT_THAT(events(), ElementsAre("GamePlay on", "Home off"));
  dwtest::EventRecorder::Clear();
  menus().ShowUI(MenuUI::LoseUI);
  // Caught: the HUD's deactivation (player and drone gone, sounds off) runs before the lose
  // screen's activation.
  EXPECT_THAT(events(), ElementsAre("GamePlay off", "Lose on"));
  dwtest::EventRecorder::Clear();
  menus().ShowUI(MenuUI::None);
  EXPECT_THAT(events(), ElementsAre("Lose off"));
}

TEST_F(MenuSceneTest, SceneBindingsSwitchMenusAndPopupsByNumber) {
  LoadMenus();
  auto call = [&](const char* target, const char* component, const char* operation, dw::MethodArg arg) {
    dw::Binding b;
    b.target = engine().Find(target);
    b.component = component;
    b.operation = operation;
    b.argument = std::move(arg);
    EXPECT_TRUE(b.Invoke()) << operation;
  };
  call("Menus", "UIManager", "ShowUI", static_cast<int>(MenuUI::WinUI));
  EXPECT_THAT(ShownMenus(), ElementsAre("Win"));
  call("Popups", "PopupManager", "ShowPopup", static_cast<int>(PopupUI::Pause));
  EXPECT_THAT(ShownPopups(), ElementsAre("Pause"));
  // Every screen answers the base operations under its own type name.
  call("Menus/Win", "WinUI", "Show", false);
  call("Popups/Pause", "PausePopup", "Show", false);
  EXPECT_THAT(ShownMenus(), IsEmpty());
  EXPECT_THAT(ShownPopups(), IsEmpty());
}

TEST_F(MenuSceneTest, AnOperationWithoutBehaviourSaysSoOnceAndBuiltOnesSayNothing) {
  LoadMenus();
  // The placeholder itself: one line per operation name and run.
  for (const char* operation : {"MenuProbe.First", "MenuProbe.Second"}) {
    log.Clear();
    game::NotBuiltYet(operation);
    EXPECT_THAT(log.lines(), ElementsAre(std::string(operation) + " is not built yet"));
    log.Clear();
    game::NotBuiltYet(operation);
    EXPECT_THAT(log.lines(), IsEmpty()) << operation << " is written once per run";
  }
  // Bound operations of the home screen and the popups have their behaviour now.
  struct Case {
    const char* target;
    const char* component;
    const char* operation;
    dw::MethodArg argument;
  };
  const Case cases[] = {
      {"Menus/Home", "HomeUI", "SpawnChapter", {}},
      {"Popups/ItemRewards", "ItemRewardsPopup", "HideAndDisplay", true},
  };
  for (const Case& c : cases) {
    dw::Binding b;
    b.target = engine().Find(c.target);
    b.component = c.component;
    b.operation = c.operation;
    b.argument = c.argument;
    log.Clear();
    EXPECT_TRUE(b.Invoke()) << c.operation;
    for (const std::string& line : log.lines())
      EXPECT_EQ(line.find("not built yet"), std::string::npos) << line;
  }
}

TEST_F(MenuSceneTest, TheManagersForgetThemselvesWhenDestroyed) {
  LoadMenus();
  engine().Destroy(engine().Find("Menus"));
  engine().Destroy(engine().Find("Popups"));
  Step();
  EXPECT_EQ(game::UIManager::ins, nullptr);
  EXPECT_EQ(game::PopupManager::ins, nullptr);
}

}  // namespace
}  // namespace gametest
