// Controls that follow a finger: the slider and the floating joystick.
#include "platform/ui/floating_joystick.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

/// Game code's joystick: footsteps follow the thumb that holds the stick.
class FootstepJoystick : public dw::FloatingJoystick {
  // FootstepJoystick plays the game's subclass: its two hooks write to the shared event log, so
  // the log shows which pointer the base class took as the holder and how often.
  DW_COMPONENT(FootstepJoystick, dw::FloatingJoystick)
 protected:
  // The pointer id goes into the log, so a second finger that started the steps again would show
  // up as an extra "steps start 1".
  void OnPress(dw::PointerEventData& e) override {
    EventRecorder::Add("steps start " + std::to_string(e.pointerId));
    EXPECT_EQ(Direction(), dw::Vec2(0, 0)) << "the press hook runs before the drag";
  }
  void OnRelease(dw::PointerEventData& e) override {
    EventRecorder::Add("steps stop " + std::to_string(e.pointerId));
  }
};

class ControlsTest : public UiTest {
 protected:
  ControlsTest() { canvas = MakeCanvas(); }

  // Builds a slider 400 units wide in the middle of the canvas. The value starts at min and is set
  // without notifying, so building one adds nothing to the event log.
  dw::Slider* MakeSlider(float min, float max, bool whole) {
    dw::RectTransform* rt = Box("Sensitivity", canvas, {0, 0}, {400, 40});
    rt->gameObject()->AddComponent<dw::Image>();
    dw::RectTransform* fill = Element("Fill", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The fill must not catch pointers; the press is meant for the track image, which sits on the
    // same object as the slider.
    fill->gameObject()->AddComponent<dw::Image>()->raycastTarget = false;
    // Anchors from (0, 0) to (0, 1) stretch the handle over the track's height; with a size delta
    // of (40, 0) it is 40 wide.
    dw::RectTransform* handle = Element("Handle", rt, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
    handle->gameObject()->AddComponent<dw::Image>();
    auto* s = rt->gameObject()->AddComponent<dw::Slider>();
    s->minValue = min;
    s->maxValue = max;
    s->wholeNumbers = whole;
    s->fillRect = fill;
    s->handleRect = handle;
    s->SetValueWithoutNotify(min);
    return s;
  }

  // Builds a joystick whose touch area is the left half of the canvas. The clear image on the area
  // catches the fingers, while background and knob are not raycast targets and so cannot take a
  // press from it.
  FootstepJoystick* MakeJoystick() {
    dw::RectTransform* area = Element("Joystick", canvas, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area->gameObject()->AddComponent<dw::Image>()->color = dw::Color::Clear();
    dw::RectTransform* bg = Box("Background", area, {0, 0}, {300, 300});
    bg->gameObject()->AddComponent<dw::Image>()->raycastTarget = false;
    dw::RectTransform* knob = Box("Handle", bg, {0, 0}, {120, 120});
    knob->gameObject()->AddComponent<dw::Image>()->raycastTarget = false;
    auto* j = area->gameObject()->AddComponent<FootstepJoystick>();
    j->background = bg;
    j->handle = knob;
    return j;
  }

  dw::Canvas* canvas = nullptr;
};

TEST_F(ControlsTest, ASliderFollowsADragAndClamps) {
  dw::Slider* s = MakeSlider(0, 10, false);
  Counter* counter = MakeCounter();
  // The binding's argument is left empty, and the expected log shows that the slider's new value
  // is passed in its place.
  s->onValueChanged.push_back({counter->gameObject(), "Counter", "Level", {}});
  // The value is (x + 200) / 400 of the range 0 to 10: -100 gives 2.5, and 300 would give 12.5 but
  // stops at 10.
  struct Step_ {
    float x;  // from the slider's centre; the track is 400 wide
    float value;
  } path[] = {{-100, 2.5f}, {100, 7.5f}, {300, 10.0f}, {-1000, 0.0f}, {0, 5.0f}};
  // The press and the first move share x = -100, so 2.5 is reported once, whichever of the two
  // sets it.
  ui->PointerDown(-1, Centre({path[0].x, 0}));
  Step();
  for (const Step_& p : path) {
    ui->PointerMove(-1, Centre({p.x, 5}));
    Step();
    EXPECT_FLOAT_EQ(s->value(), p.value) << "at " << p.x;
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, p.value / 10.0f) << "at " << p.x;
    // The handle's centre sits where the value lies on the track: 2.5 gives -200 + 100 = -100,
    // right under the finger. Past the ends it stays at -200 or 200.
    EXPECT_NEAR(s->handleRect->screenCenter().x, Centre({-200 + 40 * p.value, 0}).x, 1e-3f) << "at " << p.x;
  }
  ui->PointerUp(-1, Centre({0, 5}));
  ui->PointerMove(-1, Centre({150, 5}));  // hovering after the release changes nothing
  Step();
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  EXPECT_EQ(events(), (std::vector<std::string>{"level 2.500000", "level 7.500000", "level 10.000000",
                                                "level 0.000000", "level 5.000000"}));
}

TEST_F(ControlsTest, SliderValuesAreConstrained) {
  // A whole-number slider must end on a whole number inside its range: for 0.5..3.5 a set of 0.2
  // gives 1, since 0 lies below the minimum. A range may also run backwards: with min 10 and max
  // 0, setting 12 gives 10.
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  } cases[] = {
      {0, 10, true, 2.4f, 2.0f},  {0, 10, true, 2.6f, 3.0f},    {0, 1, false, 1.7f, 1.0f},
      {0, 1, false, -3.0f, 0.0f}, {10, 0, false, 12.0f, 10.0f}, {0.5f, 3.5f, true, 0.2f, 1.0f},
  };
  for (const Case& c : cases) {
    dw::Slider* s = MakeSlider(c.min, c.max, c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    engine().Destroy(s->gameObject());
    Step();
  }
}

TEST_F(ControlsTest, TheJoystickReportsTheDragAndCentresOnRelease) {
  FootstepJoystick* j = MakeJoystick();
  Step();
  dw::SceneObject* bg = j->background->gameObject();
  EXPECT_FALSE(bg->activeSelf());  // hidden until a finger lands
  const Vec2 press(400, 300);
  ui->PointerDown(0, press);
  Step();
  EXPECT_TRUE(bg->activeSelf());
  // The background is centred on the press itself, so the stick starts at rest wherever the finger
  // lands.
  EXPECT_EQ(j->background->screenCenter(), press);
  EXPECT_EQ(j->Direction(), Vec2(0, 0));
  // The input is the offset divided by the radius of 150, with its length held to 1. (0, 75) gives
  // 0.5, while (-300, -300) keeps its direction and becomes -0.70711 on both axes, not -1.
  struct Case {
    Vec2 offset;
    Vec2 input;
  } cases[] = {
      {{150, 0}, {1, 0}},  // the background's right edge (radius 150)
      {{400, 0}, {1, 0}},  // past it: still full right
      {{0, 75}, {0, 0.5f}},
      {{-300, -300}, {-0.70711f, -0.70711f}},
  };
  for (const Case& c : cases) {
    ui->PointerMove(0, press + c.offset);
    Step();
    EXPECT_NEAR(j->Horizontal(), c.input.x, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(j->Vertical(), c.input.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    Vec2 knob = j->handle->screenCenter() - press;
    EXPECT_NEAR(glm::length(knob - c.input * 150.0f), 0.0f, 1e-2f) << "handle within the radius";
  }
  ui->PointerDown(1, Vec2(200, 600));  // a second finger on the area does not take over
  // Followed, this move would push the stick to the right; the value must stay what finger 0 left
  // behind.
  ui->PointerMove(1, Vec2(900, 600));
  Step();
  EXPECT_NEAR(j->Horizontal(), -0.70711f, 1e-4f);
  // The up lands at full right, away from the last move, so a late drag to that point must not
  // outlive the release.
  ui->PointerUp(0, press + Vec2(150, 0));
  Step();
  EXPECT_EQ(j->Direction(), Vec2(0, 0));
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(j->handle->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(events(), (std::vector<std::string>{"steps start 0", "steps stop 0"}));
}

TEST_F(ControlsTest, ADisabledJoystickStopsSteeringAndIgnoresFingers) {
  FootstepJoystick* j = MakeJoystick();
  Step();
  ui->PointerDown(0, Vec2(400, 300));
  // A move of 150 is the whole radius, so the direction is exactly (1, 0).
  ui->PointerMove(0, Vec2(550, 300));
  Step();
  ASSERT_EQ(j->Direction(), Vec2(1, 0));
  // There is no step between this call and the checks: disabling clears the direction and hides
  // the background at once.
  j->SetEnabled(false);
  EXPECT_EQ(j->Direction(), Vec2(0, 0));
  EXPECT_FALSE(j->background->gameObject()->activeSelf());
  ui->PointerUp(0, Vec2(550, 300));
  ui->PointerDown(0, Vec2(300, 300));
  ui->PointerMove(0, Vec2(300, 450));
  Step();
  EXPECT_EQ(j->Direction(), Vec2(0, 0));
  EXPECT_FALSE(j->background->gameObject()->activeSelf());
  // The finger lifts before the joystick is enabled again, so the next down is a fresh press.
  ui->PointerUp(0, Vec2(300, 450));
  j->SetEnabled(true);
  ui->PointerDown(0, Vec2(300, 300));
  ui->PointerMove(0, Vec2(300, 450));
  Step();
  EXPECT_NEAR(j->Vertical(), 1.0f, 1e-5f);
  j->ShowBackground(false);  // a cut-scene hides the stick while the thumb stays down
  // Finger 0 is still down here, so the reset has to clear the input without waiting for a
  // release.
  j->ResetInput();
  EXPECT_EQ(j->Direction(), Vec2(0, 0));
  EXPECT_FALSE(j->background->gameObject()->activeSelf());
}

}  // namespace
}  // namespace dwtest
