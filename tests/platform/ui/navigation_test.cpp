// Menus without a pointer: arrow keys or the d-pad move the focus, Enter or A clicks.
#include "platform/ui/slider.h"
#include "ui_fixture.h"

using dw::NavDirection;
using dw::Vec2;

namespace dwtest {
namespace {

// Moves the focus among a row of three buttons and one below it, and checks by name which element
// holds it. The fixture class builds the menu and ties the buttons to one counter, so a submit or
// tap that clicks shows up in the event log. Each key goes through Press, which navigates and then
// steps the engine, so tints and layout are current before the next check. The focus carries over
// from key to key, so the order of presses within a test matters.
class NavigationTest : public UiTest {
 protected:
  NavigationTest() {
    canvas = MakeCanvas();
    counter = MakeCounter();
    //   Chapter1  Chapter2  Chapter3
    //            Settings
    c1 = MakeButton("Chapter1", canvas, {-400, 100}, {200, 100}, counter);
    c2 = MakeButton("Chapter2", canvas, {0, 100}, {200, 100}, counter);
    c3 = MakeButton("Chapter3", canvas, {400, 100}, {200, 100}, counter);
    // Settings sits a little right of the middle, 50 units from Chapter2 and 350 from Chapter3, so
    // that Up from it has one clearly nearest button.
    settings = MakeButton("Settings", canvas, {50, -200}, {300, 100}, counter);
  }
  std::string Focused() const { return ui->selected() ? ui->selected()->gameObject()->name() : "none"; }
  void Press(NavDirection d) {
    ui->Navigate(d);
    Step();
  }
  dw::Canvas* canvas = nullptr;
  Counter* counter = nullptr;
  dw::Button *c1 = nullptr, *c2 = nullptr, *c3 = nullptr, *settings = nullptr;
};

TEST_F(NavigationTest, ArrowsMoveTheFocusAndSubmitClicks) {
  struct Move {
    NavDirection key;
    const char* focused;
  } moves[] = {
      {NavDirection::Right, "Chapter1"},  // the first key only shows the focus, top left
      {NavDirection::Right, "Chapter2"}, {NavDirection::Right, "Chapter3"},
      {NavDirection::Right, "Chapter3"},  // nothing further right: the focus stays
      {NavDirection::Down, "Settings"},  {NavDirection::Up, "Chapter2"},
      {NavDirection::Left, "Chapter1"},
  };
  for (const Move& m : moves) {
    Press(m.key);
    EXPECT_EQ(Focused(), m.focused);
  }
  EXPECT_TRUE(c1->isSelected());
  EXPECT_EQ(c1->gameObject()->GetComponent<dw::Image>()->tint(), c1->selectedColor);
  ui->Submit();
  Step();
  EXPECT_EQ(events(), std::vector<std::string>{"hit Chapter1"});
  // The tap lands on Chapter3, yet the focus goes away rather than moving to the tapped button.
  Click(Centre({400, 100}));  // a tap hides the focus
  EXPECT_EQ(Focused(), "none");
  EXPECT_EQ(c1->gameObject()->GetComponent<dw::Image>()->tint(), c1->normalColor);
}

TEST_F(NavigationTest, LockedButtonsAndButtonsUnderAPopupAreSkipped) {
  c2->SetInteractable(false);
  // This key only shows the focus on Chapter1; the next one would reach Chapter2 if it were not
  // locked.
  Press(NavDirection::Right);
  Press(NavDirection::Right);
  EXPECT_EQ(Focused(), "Chapter3");

  // A popup with a full-screen backdrop: only its own button can take the focus.
  dw::Canvas* popup = MakeCanvas("Popup", 10);
  dw::RectTransform* backdrop = Element("Backdrop", popup, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop->gameObject()->AddComponent<dw::Image>()->color = {0, 0, 0, 0.6f};
  MakeButton("Resume", backdrop, {0, -350}, {300, 100}, counter);
  // Chapter3 still holds the focus but is now covered by the backdrop, so the next key has to
  // bring the focus into the popup.
  Press(NavDirection::Left);
  EXPECT_EQ(Focused(), "Resume");
  // The chapter buttons lie above Resume but under the backdrop, so the focus stays.
  Press(NavDirection::Up);
  EXPECT_EQ(Focused(), "Resume");
  ui->Submit();
  Step();
  EXPECT_EQ(events(), std::vector<std::string>{"hit Resume"});
}

TEST_F(NavigationTest, AFocusedSliderTakesSideKeysAndPassesTheOthersOn) {
  dw::RectTransform* rt = Box("Volume", canvas, {0, -400}, {400, 40});
  rt->gameObject()->AddComponent<dw::Image>();
  auto* slider = rt->gameObject()->AddComponent<dw::Slider>();
  slider->minValue = 0;
  slider->maxValue = 5;
  slider->wholeNumbers = true;
  // Sets the focus directly, so the first key already acts on the slider instead of only showing
  // the focus.
  ui->SetSelected(slider);
  struct Move {
    NavDirection key;
    float value;
    const char* focused;
  } moves[] = {
      {NavDirection::Right, 1, "Volume"},
      {NavDirection::Right, 2, "Volume"},
      {NavDirection::Left, 1, "Volume"},
      {NavDirection::Up, 1, "Settings"},
  };
  // Side keys change the value by one and keep the focus. Up leaves the value at 1 and moves on to
  // Settings, the button above.
  for (const Move& m : moves) {
    Press(m.key);
    EXPECT_FLOAT_EQ(slider->value(), m.value);
    EXPECT_EQ(Focused(), m.focused);
  }
}

}  // namespace
}  // namespace dwtest
