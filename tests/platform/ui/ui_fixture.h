#pragma once
// UiTest: an engine with the UI's event system, a 1920x1080 screen and helpers that build
// canvases and elements in code.

#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"

namespace dwtest {

/// Records every pointer hook it receives as "<object>:<hook>" in the EventRecorder.
class PointerRecorder : public dw::Component {
  DW_COMPONENT(PointerRecorder, dw::Component)
 public:
  void OnPointerDown(dw::PointerEventData&) override { EventRecorder::Add(name() + ":down"); }
  void OnPointerUp(dw::PointerEventData&) override { EventRecorder::Add(name() + ":up"); }
  void OnPointerClick(dw::PointerEventData&) override { EventRecorder::Add(name() + ":click"); }
  void OnPointerDrag(dw::PointerEventData& e) override {
    EventRecorder::Add(name() + ":drag");
    dragged += e.delta;
  }
  dw::Vec2 dragged{0.0f};
};

/// The far end of button bindings: records which operation ran with which argument.
class Counter : public dw::Component {
  DW_COMPONENT(Counter, dw::Component)
 public:
  void Hit(const std::string& who) { EventRecorder::Add("hit " + who); }
  void Add(int n) { total += n; }
  void Level(float v) { EventRecorder::Add("level " + std::to_string(v)); }
  int total = 0;
};

class UiTest : public EngineTest {
 protected:
  UiTest() {
    dw::RegisterUiTypes();
    dw::Methods::Add<Counter>("Hit", &Counter::Hit);
    dw::Methods::Add<Counter>("Add", &Counter::Add);
    dw::Methods::Add<Counter>("Level", &Counter::Level);
    ui = &engine().AddSystem<dw::EventSystem>(100);
    EventRecorder::Clear();
  }

  /// A root overlay canvas matching the window's width.
  dw::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    auto* c = engine().CreateObject(name)->AddComponent<dw::Canvas>();
    c->sortOrder = sortOrder;
    c->matchWidthOrHeight = 0.0f;
    return c;
  }

  /// An element under `parent` with the given anchors, pivot, anchored position and size delta.
  dw::RectTransform* Element(const std::string& name, dw::Component* parent, dw::Vec2 anchorMin,
                             dw::Vec2 anchorMax, dw::Vec2 pivot, dw::Vec2 position, dw::Vec2 sizeDelta) {
    dw::SceneObject* o = engine().CreateObject(name, parent->transform());
    auto* rt = o->AddComponent<dw::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  /// A centred element of `size` at `position` from the parent's centre.
  dw::RectTransform* Box(const std::string& name, dw::Component* parent, dw::Vec2 position, dw::Vec2 size) {
    return Element(name, parent, dw::Vec2(0.5f), dw::Vec2(0.5f), dw::Vec2(0.5f), position, size);
  }
  /// A centred button with an image, whose click calls Counter.Hit(name) on `counter`.
  dw::Button* MakeButton(const std::string& name, dw::Component* parent, dw::Vec2 position, dw::Vec2 size,
                         Counter* counter) {
    dw::RectTransform* rt = Box(name, parent, position, size);
    rt->gameObject()->AddComponent<dw::Image>();
    auto* b = rt->gameObject()->AddComponent<dw::Button>();
    b->onClick.push_back({counter->gameObject(), "Counter", "Hit", std::string(name)});
    return b;
  }
  Counter* MakeCounter() { return engine().CreateObject("Counter")->AddComponent<Counter>(); }

  /// Screen position of a point given from the screen's centre.
  dw::Vec2 Centre(dw::Vec2 offset = dw::Vec2(0.0f)) const { return ui->screenSize() * 0.5f + offset; }
  void Click(dw::Vec2 p, int pointer = -1) {
    ui->Tap(pointer, p);
    Step();
  }
  const std::vector<std::string>& events() const { return EventRecorder::Events(); }

  dw::EventSystem* ui = nullptr;
};

}  // namespace dwtest
