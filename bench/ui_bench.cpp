// Cost of the UI per frame on a HUD-sized tree: 8 panels of 12 buttons with icons and labels,
// a Chinese subtitle, a radial timer and the joystick, with one finger dragging every frame.
// Reports the frame's UI cost (layout, pointer routing, draw list), heap allocations and rects
// placed by the layout per steady frame, and draw batches.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_drawing.h"

namespace {

std::vector<dw::RectTransform*> gRects;

dw::RectTransform* Add(dw::Engine& e, const char* name, dw::Transform* parent, dw::Vec2 pos, dw::Vec2 size) {
  auto* rt = e.CreateObject(name, parent)->AddComponent<dw::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  gRects.push_back(rt);
  return rt;
}

/// Rects placed by the layout so far, over every rect of the HUD.
long long Placed() {
  long long n = 0;
  for (const dw::RectTransform* rt : gRects) n += static_cast<long long>(rt->layoutCount());
  return n;
}

struct Hud {
  dw::Engine engine;
  dw::EventSystem* ui = nullptr;
  dw::FloatingJoystick* joystick = nullptr;
  int elements = 0;

  Hud() {
    gRects.clear();
    dw::SetLogToStderr(false);
    dw::RegisterUiTypes();
    ui = &engine.AddSystem<dw::EventSystem>(100);
    auto* canvas = engine.CreateObject("HUD")->AddComponent<dw::Canvas>();
    dw::SpriteRef icon = dw::SpriteLibrary::Find("pause(size=64)");
    dw::SpriteRef panelSprite = dw::SpriteLibrary::Find("rounded_rect(width=64, height=64, radius=16)");
    for (int p = 0; p < 8; ++p) {
      dw::RectTransform* panel =
          Add(engine, "Panel", canvas->transform(), {-700.0f + 200.0f * float(p), 300}, {180, 600});
      auto* bg = panel->gameObject()->AddComponent<dw::Image>();
      bg->sprite = panelSprite;
      bg->type = dw::ImageType::Sliced;
      bg->raycastTarget = false;
      for (int b = 0; b < 12; ++b) {
        dw::RectTransform* rt = Add(engine, "Button", panel, {0, 270.0f - 48.0f * float(b)}, {160, 44});
        rt->gameObject()->AddComponent<dw::Image>()->sprite = panelSprite;
        rt->gameObject()->AddComponent<dw::Button>();
        Add(engine, "Icon", rt, {-60, 0}, {32, 32})->gameObject()->AddComponent<dw::Image>()->sprite = icon;
        auto* label = Add(engine, "Label", rt, {20, 0}, {110, 40})->gameObject()->AddComponent<dw::Text>();
        label->text = "Item " + std::to_string(b);
        label->fontSize = 24;
        elements += 4;
      }
    }
    auto* subtitle = Add(engine, "Subtitle", canvas->transform(), {0, -400}, {1200, 120})
                         ->gameObject()
                         ->AddComponent<dw::Text>();
    subtitle->text = "哈...可以用这架无人机到达高空";
    subtitle->alignment = dw::TextAnchor::MiddleCenter;
    subtitle->effect = dw::TextEffect::Outline;
    auto* timer = Add(engine, "Timer", canvas->transform(), {800, 400}, {120, 120})
                      ->gameObject()
                      ->AddComponent<dw::Image>();
    timer->sprite = dw::SpriteLibrary::Find("ring(size=128, width=16)");
    timer->type = dw::ImageType::Filled;
    timer->fillMethod = dw::FillMethod::Radial360;
    timer->fillAmount = 0.6f;
    dw::RectTransform* area = Add(engine, "Joystick", canvas->transform(), {-480, -270}, {960, 540});
    area->gameObject()->AddComponent<dw::Image>()->color = dw::Color::Clear();
    dw::RectTransform* ring = Add(engine, "Background", area, {0, 0}, {300, 300});
    ring->gameObject()->AddComponent<dw::Image>()->raycastTarget = false;
    dw::RectTransform* knob = Add(engine, "Handle", ring, {0, 0}, {120, 120});
    knob->gameObject()->AddComponent<dw::Image>()->raycastTarget = false;
    joystick = area->gameObject()->AddComponent<dw::FloatingJoystick>();
    joystick->background = ring;
    joystick->handle = knob;
    elements += 8;
  }
};

void BM_HudFrame(benchmark::State& state) {
  Hud hud;
  dw::UiDrawList list;
  hud.ui->PointerDown(0, {300, 300});
  int frame = 0;
  auto one = [&] {
    float x = 300.0f + 100.0f * float(frame % 20) / 20.0f;
    hud.ui->PointerMove(0, {x, 320});
    hud.engine.Frame(1.0f / 60.0f);
    hud.ui->BuildDrawList(list);
    ++frame;
  };
  for (int i = 0; i < 120; ++i) one();  // warm up: glyphs rasterised, storage grown
  long long allocBefore = dwbench::Allocations();
  long long placedBefore = Placed();
  long long frames = 0;
  for (auto _ : state) {
    one();
    ++frames;
  }
  long long allocs = dwbench::Allocations() - allocBefore;
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  // The knob follows the finger: its rect is the one the layout places again each frame.
  state.counters["placed_per_frame"] = frames ? double(Placed() - placedBefore) / double(frames) : 0;
  state.counters["quads"] = double(list.quads.size());
  state.counters["batches"] = double(list.batches.size());
  state.SetLabel(std::to_string(hud.elements) + " elements, one finger dragging the stick");
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// Recording the HUD's draw list into the renderer's 2D overlay (what the windowed runner adds
// to every frame on the CPU): flipping, clips, image references.
void BM_HudRecord(benchmark::State& state) {
  Hud hud;
  dw::UiDrawList list;
  for (int i = 0; i < 10; ++i) hud.engine.Frame(1.0f / 60.0f);
  hud.ui->BuildDrawList(list);
  dw::Draw2D overlay;
  for (int i = 0; i < 10; ++i) {
    overlay.Begin(1920, 1080);
    dw::DrawUiList(list, overlay);
  }
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    overlay.Begin(1920, 1080);
    dw::DrawUiList(list, overlay);
    benchmark::DoNotOptimize(overlay.vertices().data());
    ++frames;
  }
  long long allocs = dwbench::Allocations() - allocBefore;
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  state.counters["quads"] = double(overlay.quadCount());
  state.counters["batches"] = double(overlay.batches().size());
  state.SetLabel("the HUD's draw list into the 2D overlay");
}
BENCHMARK(BM_HudRecord)->Unit(benchmark::kMicrosecond);

void BM_TapRouting(benchmark::State& state) {
  Hud hud;
  for (int i = 0; i < 10; ++i) hud.engine.Frame(1.0f / 60.0f);
  hud.ui->Tap(1, {1260, 800});
  hud.engine.Frame(1.0f / 60.0f);  // the finger's state is made once
  long long allocBefore = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    hud.ui->Tap(1, {1260, 800});  // a button of the last panel
    hud.engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  long long allocs = dwbench::Allocations() - allocBefore;
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  state.SetLabel("one tap per frame over the HUD");
}
BENCHMARK(BM_TapRouting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
