// Cost of switching menus and popups and of applying a screen light, on the game scene's set of
// screens: seven menus and three popups, each under its own canvas with a few dozen elements,
// the UI event system installed. Reports time and heap allocations per switch; and, per steady
// frame, the pause popup open over the settings slider written every frame, and a typewriter
// revealing a 200-character line.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/popup_manager.h"
#include "ui/typewritter_effect_new.h"
#include "ui/ui_manager.h"

namespace {

struct MenuScene {
  dw::Engine engine;
  game::UIManager* menus = nullptr;
  game::PopupManager* popups = nullptr;
  dw::Light* light = nullptr;

  // Builds one screen as an object with a canvas and 40 image elements beneath it, 41 objects in
  // all, then adds the Screen component and fills in the fields that the menu, popup and light
  // benchmarks rely on. Screen must have canvas, light, lightScreen, colors and rotationLight
  // members.
  template <class Screen>
  dw::Ref<Screen> AddScreen(const char* name, dw::Transform* parent, game::LightScreen preset) {
    dw::SceneObject* o = engine.CreateObject(name, parent);
    auto* canvas = o->AddComponent<dw::Canvas>();
    for (int i = 0; i < 40; ++i) {
      auto* rt = engine.CreateObject("Element", o->transform())->AddComponent<dw::RectTransform>();
      rt->SetSizeDelta({100, 40});
      // Lays the elements out in eight columns and five rows: element 13 is in column 5 of row 1,
      // at (550, 50).
      rt->SetAnchoredPosition({float(i % 8) * 110.0f, float(i / 8) * 50.0f});
      rt->gameObject()->AddComponent<dw::Image>();
    }
    auto* s = o->AddComponent<Screen>();
    s->canvas = canvas;
    s->light = light;
    s->lightScreen = preset;
    // Both lists get the same eight indices, each with its own values: entry 3 has green 0.3 and
    // rotation (30, 60, 0).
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
    // Must come before the first AddScreen, which copies this pointer into the screen; a screen
    // made earlier would hold null.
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
    // Lets the new objects go through their first frames here, so that start-up work is not
    // charged to the benchmarks.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
  }
};

void BM_ShowUISwitch(benchmark::State& state) {
  MenuScene scene;
  bool hud = false;
  // Flips between the two menus, so each call is a real switch and never a repeat of the menu
  // already shown.
  auto one = [&] {
    hud = !hud;
    scene.menus->ShowUI(hud ? game::MenuUI::GamePlay : game::MenuUI::HomeUI);
  };
  // An even number of calls warms both directions ten times each and ends on the home menu, so the
  // first measured call shows the HUD.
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
    // Steps through the enum by number, so PopupUI values 0 to 4 must stay valid and in the order
    // the label gives. Pause, ItemRewards and Settings have screens set up by MenuScene; None and
    // QuitGame do not.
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
    // The low bit of k alternates the HUD's INGAME preset with the home menu's HOME preset, so
    // successive calls never come from the same screen.
    screens[k++ & 1]->ShowLight();
    ++calls;
  }
  benchmark::DoNotOptimize(scene.light->intensity);
  state.counters["allocs_per_call"] =
      calls ? double(dwbench::Allocations() - allocBefore) / double(calls) : 0;
}
BENCHMARK(BM_ShowLight)->Unit(benchmark::kNanosecond);

/// The frame loop with the preference store the settings write to.
struct StoredMenuScene : MenuScene {
  std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "dw-menus-bench";
  StoredMenuScene() {
    // Clears what an earlier run stored, so every run starts from an empty folder. The base class
    // is already built by now, so the store joins an engine whose screens have run three frames.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    dw::InstallPreferenceStore(engine, dataDir);
  }
};

void BM_PausedWithSettingsSlider(benchmark::State& state) {
  StoredMenuScene scene;
  game::SettingsPopup* settings = scene.popups->settingsPopup;
  // Made a child of the settings popup, so it becomes active in the hierarchy along with that
  // popup.
  auto* track = scene.engine.CreateObject("Slider", settings->transform());
  track->AddComponent<dw::RectTransform>()->SetSizeDelta({400, 40});
  auto* slider = track->AddComponent<dw::Slider>();
  // Handed over before the popup is activated below, so that the popup already has its slider by
  // then.
  settings->sliderSensitivity = slider;
  scene.menus->ShowUI(game::MenuUI::GamePlay);
  scene.popups->ShowPopup(game::PopupUI::Pause);
  // Both at once, as when the sensitivity is changed with the game paused behind.
  settings->gameObject()->SetActive(true);
  // A second's worth of frames at 1/60 s lets the pause popup and the slider settle before
  // allocations are counted.
  for (int i = 0; i < 60; ++i) scene.engine.Frame(1.0f / 60.0f);
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    // Even frames write 0.75 and odd ones 0.25, so from the second frame on the value always
    // differs from the one before and no write is a repeat.
    slider->SetValue((frames & 1) ? 0.25f : 0.75f);
    scene.engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? double(dwbench::Allocations() - allocBefore) / double(frames) : 0;
  state.SetLabel("pause open (time scale 0), the slider moved and written to the store every frame");
}
BENCHMARK(BM_PausedWithSettingsSlider)->Unit(benchmark::kNanosecond);

void BM_TypewriterLine(benchmark::State& state) {
  MenuScene scene;
  dw::SceneObject* o = scene.engine.CreateObject("Typewriter");
  auto* label = o->AddComponent<dw::Text>();
  auto* writer = o->AddComponent<game::TypewritterEffectNew>();
  std::string line;
  // Mixes one-byte and multi-byte characters. In UTF-8 this half takes 50 x 1 + 50 x 3 = 200
  // bytes, and the 100 letters added next bring the line to 300 bytes for 200 characters.
  for (int i = 0; i < 100; ++i) line += (i % 2) ? "字" : "a";
  line += std::string(100, 'b');
  writer->m_text = line;
  // Three frames of 1/60 s per character, so a whole line lasts about 600 frames. The allocation
  // average therefore mixes frames that reveal a character with frames that only wait.
  writer->m_characterInterval = 0.05f;
  writer->m_label = label;
  // Run after the text, interval and label are set, so the writer's first frames already have all
  // three and stay out of the count.
  for (int i = 0; i < 3; ++i) scene.engine.Frame(1.0f / 60.0f);
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    // Starts the line again once it is out, so every frame is one of the reveal.
    if (writer->m_partialText.size() == writer->m_text.size()) writer->m_partialText.clear();
    scene.engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  benchmark::DoNotOptimize(label->text.size());
  state.counters["allocs_per_frame"] =
      frames ? double(dwbench::Allocations() - allocBefore) / double(frames) : 0;
  state.SetLabel("200 characters (half of the first hundred Chinese), 0.05 s each");
}
BENCHMARK(BM_TypewriterLine)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
