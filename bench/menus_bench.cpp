// Cost of switching menus and popups and of applying a screen light, on the game scene's set of
// screens: seven menus and three popups, each under its own canvas with a few dozen elements,
// the UI event system installed. Reports time and heap allocations per switch.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"

namespace {

struct MenuScene {
  dw::Engine engine;
  game::UIManager* menus = nullptr;
  game::PopupManager* popups = nullptr;
  dw::Light* light = nullptr;

  template <class Screen>
  dw::Ref<Screen> AddScreen(const char* name, dw::Transform* parent, game::LightScreen preset) {
    dw::SceneObject* o = engine.CreateObject(name, parent);
    auto* canvas = o->AddComponent<dw::Canvas>();
    for (int i = 0; i < 40; ++i) {
      auto* rt = engine.CreateObject("Element", o->transform())->AddComponent<dw::RectTransform>();
      rt->SetSizeDelta({100, 40});
      rt->SetAnchoredPosition({float(i % 8) * 110.0f, float(i / 8) * 50.0f});
      rt->gameObject()->AddComponent<dw::Image>();
    }
    auto* s = o->AddComponent<Screen>();
    s->canvas = canvas;
    s->light = light;
    s->lightScreen = preset;
    for (int k = 0; k < 8; ++k) {
      s->colors.push_back(dw::Color(1.0f, 0.1f * float(k), 0.5f, 1.0f));
      s->rotationLight.push_back(dw::Vec3(10.0f * float(k), 20.0f * float(k), 0.0f));
    }
    return dw::Ref<Screen>(s);
  }

  MenuScene() {
    dw::SetLogToStderr(false);
    dw::RegisterUiTypes();
    game::RegisterGameTypes();
    engine.AddSystem<dw::EventSystem>(100);
    light = engine.CreateObject("Background Light")->AddComponent<dw::Light>();
    dw::Transform* m = engine.CreateObject("Menus")->transform();
    menus = m->gameObject()->AddComponent<game::UIManager>();
    using game::LightScreen;
    menus->gamePlay = AddScreen<game::GamePlayUI>("GamePlay", m, LightScreen::INGAME);
    menus->homeUI = AddScreen<game::HomeUI>("Home", m, LightScreen::HOME);
    menus->loseUI = AddScreen<game::LoseUI>("Lose", m, LightScreen::LOSE);
    menus->winUI = AddScreen<game::WinUI>("Win", m, LightScreen::WIN);
    menus->winFullChapterUI =
        AddScreen<game::WinFullChapterUI>("WinFullChapter", m, LightScreen::WINFULLCHAPTER);
    menus->tutorialsUI = AddScreen<game::TutorialsUI>("Tutorials", m, LightScreen::TUTORIALS);
    menus->introUI = AddScreen<game::IntroUI>("Intro", m, LightScreen::INTROUI);
    dw::Transform* p = engine.CreateObject("Popups")->transform();
    popups = p->gameObject()->AddComponent<game::PopupManager>();
    popups->pausePopup = AddScreen<game::PausePopup>("Pause", p, LightScreen::INGAME);
    popups->itemRewardsPopup = AddScreen<game::ItemRewardsPopup>("ItemRewards", p, LightScreen::INGAME);
    popups->settingsPopup = AddScreen<game::SettingsPopup>("Settings", p, LightScreen::HOME);
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
  }
};

void BM_ShowUISwitch(benchmark::State& state) {
  MenuScene scene;
  bool hud = false;
  auto one = [&] {
    hud = !hud;
    scene.menus->ShowUI(hud ? game::MenuUI::GamePlay : game::MenuUI::HomeUI);
  };
  for (int i = 0; i < 20; ++i) one();
  long long allocBefore = dwbench::Allocations();
  long long switches = 0;
  for (auto _ : state) {
    one();
    ++switches;
  }
  state.counters["allocs_per_switch"] =
      switches ? double(dwbench::Allocations() - allocBefore) / double(switches) : 0;
  state.SetLabel("HUD <-> home, 41 objects shown and 41 hidden per switch");
}
BENCHMARK(BM_ShowUISwitch)->Unit(benchmark::kMicrosecond);

void BM_ShowPopupSwitch(benchmark::State& state) {
  MenuScene scene;
  int k = 0;
  long long allocBefore = dwbench::Allocations();
  long long switches = 0;
  for (auto _ : state) {
    scene.popups->ShowPopup(static_cast<game::PopupUI>(k++ % 5));
    ++switches;
  }
  state.counters["allocs_per_switch"] =
      switches ? double(dwbench::Allocations() - allocBefore) / double(switches) : 0;
  state.SetLabel("cycling None, Pause, ItemRewards, Settings, QuitGame");
}
BENCHMARK(BM_ShowPopupSwitch)->Unit(benchmark::kMicrosecond);

void BM_ShowLight(benchmark::State& state) {
  MenuScene scene;
  game::UIControl* screens[] = {scene.menus->gamePlay, scene.menus->homeUI};
  int k = 0;
  long long allocBefore = dwbench::Allocations();
  long long calls = 0;
  for (auto _ : state) {
    screens[k++ & 1]->ShowLight();
    ++calls;
  }
  benchmark::DoNotOptimize(scene.light->intensity);
  state.counters["allocs_per_call"] =
      calls ? double(dwbench::Allocations() - allocBefore) / double(calls) : 0;
}
BENCHMARK(BM_ShowLight)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
