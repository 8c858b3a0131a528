// Pointer routing: the topmost raycast target decides who hears a pointer; up goes back to the
// element that took the down; a click needs down and up on the same element.
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

// Sends downs, moves, ups and taps at known points and checks through the shared event log which
// element or world object heard them, and in what order. Buttons report through one counter, whose
// bindings log "hit" and the button's name, while recorders log the raw pointer events under their
// object's name. Points are offsets from the screen centre, and later siblings and canvases with a
// higher sort order lie on top. Tests that reuse a place destroy the old element and step first,
// and clear the log between their parts, so one part cannot answer for another.
class PointerRoutingTest : public UiTest {
 protected:
  PointerRoutingTest() {
    canvas = MakeCanvas();
    counter = MakeCounter();
  }
  dw::Canvas* canvas = nullptr;
  Counter* counter = nullptr;
};

TEST_F(PointerRoutingTest, AClickThroughTwoOverlappingButtonsReachesOnlyTheTopOne) {
  MakeButton("Under", canvas, {0, 0}, {300, 120}, counter);
  MakeButton("Over", canvas, {100, 0}, {300, 120}, counter);  // later sibling: drawn on top
  // Under spans -150 to 150 and Over -50 to 250, so x = 50 lies on both and -120 on the lower one
  // alone.
  Click(Centre({50, 0}));
  EXPECT_EQ(events(), std::vector<std::string>{"hit Over"});
  EventRecorder::Clear();
  Click(Centre({-120, 0}));  // only the lower one is there
  EXPECT_EQ(events(), std::vector<std::string>{"hit Under"});
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasesTakePointersFirst) {
  dw::Canvas* popup = MakeCanvas("Popup", 5);
  MakeButton("Popup button", popup, {0, 0}, {200, 200}, counter);
  MakeButton("Hud button", canvas, {0, 0}, {200, 200}, counter);  // created later, lower order
  Click(Centre());
  EXPECT_EQ(events(), std::vector<std::string>{"hit Popup button"});
}

TEST_F(PointerRoutingTest, AButtonThatIsNotInteractableOrDisabledReceivesNothing) {
  struct Case {
    const char* what;
    bool interactable;
    bool enabled;
  } cases[] = {{"not interactable", false, true}, {"component disabled", true, false}};
  for (const Case& c : cases) {
    EventRecorder::Clear();
    dw::Button* b = MakeButton(c.what, canvas, {0, 0}, {200, 80}, counter);
    b->SetInteractable(c.interactable);
    b->SetEnabled(c.enabled);
    auto* image = b->gameObject()->GetComponent<dw::Image>();
    ui->PointerDown(-1, Centre());
    Step();
    EXPECT_FALSE(b->isPressed()) << c.what;
    // Only a button that is not interactable is greyed; disabling the component leaves the normal
    // tint.
    EXPECT_EQ(image->tint(), c.interactable ? b->normalColor : b->disabledColor) << c.what;
    ui->PointerUp(-1, Centre());
    Step();
    EXPECT_TRUE(events().empty()) << c.what;
    // A click made from code obeys the same two switches as a pointer.
    b->Click();  // the call a scenario script makes
    EXPECT_TRUE(events().empty()) << c.what;
    engine().Destroy(b->gameObject());
    Step();
  }
}

TEST_F(PointerRoutingTest, ARaycastTargetPanelBlocksWhatIsUnderIt) {
  struct Case {
    bool panelCatches;
    // The panel is made after the button and so lies over it; only its raycastTarget flag decides
    // whether the click gets through.
    std::vector<std::string> expected;
  } cases[] = {{true, {}}, {false, {"hit Play"}}};
  for (const Case& c : cases) {
    EventRecorder::Clear();
    dw::Button* play = MakeButton("Play", canvas, {0, 0}, {200, 80}, counter);
    dw::RectTransform* panel = Element("Blocker", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = panel->gameObject()->AddComponent<dw::Image>();
    image->color = dw::Color::Clear();  // invisible, still in the way
    image->raycastTarget = c.panelCatches;
    Click(Centre());
    EXPECT_EQ(events(), c.expected) << "panel catches: " << c.panelCatches;
    engine().Destroy(play->gameObject());
    engine().Destroy(panel->gameObject());
    Step();
  }
}

TEST_F(PointerRoutingTest, ABindingCallsItsOperationWithItsArgument) {
  dw::Button* b = MakeButton("Add", canvas, {0, 0}, {200, 80}, counter);
  // The bindings run with their own arguments, so one click adds 7 + 3 = 10.
  b->onClick = {{counter->gameObject(), "Counter", "Add", 7}, {counter->gameObject(), "Counter", "Add", 3}};
  Click(Centre());
  EXPECT_EQ(counter->total, 10);
  // A binding to an operation that does not exist says so once and the others still run.
  b->onClick.insert(b->onClick.begin(), dw::Binding{counter->gameObject(), "Counter", "Missing", {}});
  Click(Centre());
  // The unknown operation stands first in the list, so reaching 20 shows that both adds after it
  // still ran.
  EXPECT_EQ(counter->total, 20);
  EXPECT_EQ(log.Count("Missing"), 1);
}

TEST_F(PointerRoutingTest, UpGoesToThePressedElementAndAClickNeedsBothOnTheSameOne) {
  for (const char* name : {"Left", "Right"}) {
    // Left spans -300 to -100 and Right 100 to 300, which leaves a gap around the screen centre.
    dw::RectTransform* rt = Box(name, canvas, {name[0] == 'L' ? -200.0f : 200.0f, 0}, {200, 200});
    rt->gameObject()->AddComponent<dw::Image>();
    rt->gameObject()->AddComponent<PointerRecorder>();
  }
  ui->PointerDown(3, Centre({-200, 0}));
  // The pointer is over neither element here, and over Right on the next move; both moves still go
  // to Left, which took the down.
  ui->PointerMove(3, Centre({0, 0}));
  ui->PointerMove(3, Centre({200, 0}));
  // The up is at the place of the last move, so no further drag comes before it. Right hears
  // nothing, although the pointer was let go over it.
  ui->PointerUp(3, Centre({200, 0}));
  Step();
  EXPECT_EQ(events(), (std::vector<std::string>{"Left:down", "Left:drag", "Left:drag", "Left:up"}));
  EventRecorder::Clear();
  ui->PointerDown(3, Centre({200, 10}));
  ui->PointerMove(3, Centre({210, 10}));
  ui->PointerUp(3, Centre({220, 10}));
  Step();
  // The up lands further on: that last stretch arrives as a drag before the up.
  EXPECT_EQ(events(),
            (std::vector<std::string>{"Right:down", "Right:drag", "Right:drag", "Right:up", "Right:click"}));
}

TEST_F(PointerRoutingTest, AChildWithoutHandlersPassesThePointerToItsButton) {
  dw::Button* b = MakeButton("Pause", canvas, {0, 0}, {160, 160}, counter);
  dw::RectTransform* icon = Box("Icon", b, {0, 0}, {80, 80});
  // The icon's image is the topmost target at the centre, but nothing on the icon handles
  // pointers, so the press goes up to its parent, the button.
  icon->gameObject()->AddComponent<dw::Image>();
  ui->PointerDown(-1, Centre());
  Step();
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(b->gameObject()->GetComponent<dw::Image>()->tint(), b->pressedColor);
  ui->PointerUp(-1, Centre());
  Step();
  EXPECT_EQ(events(), std::vector<std::string>{"hit Pause"});
  EXPECT_EQ(b->gameObject()->GetComponent<dw::Image>()->tint(), b->normalColor);
}

TEST_F(PointerRoutingTest, FingersAreRoutedIndependently) {
  MakeButton("Jump", canvas, {600, -300}, {150, 150}, counter);
  // Covers the right half of the screen, so the jump button at x = 600 lies inside it.
  dw::RectTransform* look = Element("Look", canvas, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  look->gameObject()->AddComponent<dw::Image>()->color = dw::Color::Clear();
  look->transform()->SetAsFirstSibling();  // under the jump button
  auto* drag = look->gameObject()->AddComponent<PointerRecorder>();
  ui->PointerDown(0, Centre({300, 200}));  // finger 0 starts looking
  Step();
  ui->PointerMove(0, Centre({340, 190}));
  ui->Tap(1, Centre({600, -300}));  // finger 1 jumps meanwhile
  ui->PointerMove(0, Centre({360, 190}));
  Step();
  // Sums finger 0's moves only: 40 + 20 across and -10 up. The tap by finger 1 must not add the
  // jump from 300 to 600.
  EXPECT_EQ(drag->dragged, Vec2(60, -10));
  EXPECT_EQ(events(), (std::vector<std::string>{"Look:down", "Look:drag", "hit Jump", "Look:drag"}));
  // Finger 0 is still down on the look area, while finger 1 has lifted and no longer counts.
  EXPECT_TRUE(ui->IsPointerOverUi(0));
  EXPECT_FALSE(ui->IsPointerOverUi(1));
}

/// Stands in for the runner's physics ray: one world object covers the right half of the screen.
class HalfScreenWorld : public dw::WorldRaycaster {
 public:
  dw::SceneObject* RaycastWorld(dw::Vec2 screen, dw::Vec2 screenSize) override {
    // Misses are counted too, so a test can tell whether the world was asked at all.
    ++asked;
    return screen.x > screenSize.x * 0.5f ? object : nullptr;
  }
  dw::SceneObject* object = nullptr;
  int asked = 0;
};

TEST_F(PointerRoutingTest, PointersOverNoUiReachTheWorldObjectUnderThemButNeverThroughTheUi) {
  HalfScreenWorld world;
  world.object = engine().CreateObject("Globe");
  world.object->AddComponent<PointerRecorder>();
  ui->SetWorldRaycaster(&world);
  dw::RectTransform* panel = Box("Panel", canvas, {300, 0}, {200, 200});  // over the globe's left edge
  panel->gameObject()->AddComponent<dw::Image>()->color = dw::Color::Clear();

  ui->PointerDown(-1, Centre({500, 0}));
  ui->PointerMove(-1, Centre({540, 0}));
  ui->PointerUp(-1, Centre({560, 0}));
  Step();
  EXPECT_EQ(events(),
            (std::vector<std::string>{"Globe:down", "Globe:drag", "Globe:drag", "Globe:up", "Globe:click"}));
  EXPECT_FALSE(ui->IsPointerOverUi(-1));

  EventRecorder::Clear();
  world.asked = 0;
  // The panel has no handler of its own, yet its image is enough to keep the press from the globe.
  ui->PointerDown(-1, Centre({300, 0}));  // on the panel, above the globe
  ui->PointerMove(-1, Centre({500, 0}));  // and across it
  ui->PointerUp(-1, Centre({500, 0}));
  Step();
  EXPECT_TRUE(events().empty()) << "a press the HUD took never reaches the world";
  EXPECT_EQ(world.asked, 1) << "the world is asked only where no UI is: at the up, for the click";

  EventRecorder::Clear();
  ui->PointerDown(-1, Centre({500, 0}));
  // The globe covers only the right half, so at -500 the ray finds nothing. The globe still gets
  // the last drag and the up, because it took the down, but no click.
  ui->PointerUp(-1, Centre({-500, 0}));  // let go off the globe
  Step();
  EXPECT_EQ(events(), (std::vector<std::string>{"Globe:down", "Globe:drag", "Globe:up"}));
  // The raycaster is a local of this test, so the UI has to let go of it before it is destroyed.
  ui->SetWorldRaycaster(nullptr);
}

TEST_F(PointerRoutingTest, ACopyOfAPressedButtonKeepsItsLayoutAndBindingsButNotItsState) {
  dw::Button* original = MakeButton("Retry", canvas, {0, 0}, {200, 80}, counter);
  ui->PointerDown(-1, Centre());
  Step();
  ASSERT_TRUE(original->isPressed());
  // The copy is made while the original is held down, which is when a pressed flag or tint could
  // be carried over.
  dw::SceneObject* copy = engine().Instantiate(*original->gameObject(), canvas->transform());
  auto* rt = dw::AsRect(copy->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0, 0));
  // Moves the copy clear of the original, which is 80 high at the same place, so that the click
  // below can only land on the copy.
  rt->SetAnchoredPosition({0, -300});
  auto* button = copy->GetComponent<dw::Button>();
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(copy->GetComponent<dw::Image>()->tint(), button->normalColor);
  // Lets go of the original far outside it, so its press ends without a click and the one "hit
  // Retry" in the log comes from the copy.
  ui->PointerUp(-1, Centre({500, 500}));
  Click(Centre({0, -300}));
  EXPECT_EQ(events(), std::vector<std::string>{"hit Retry"});
  EXPECT_EQ(button->targetGraphic.Get(), copy->GetComponent<dw::Image>()) << "the copy tints its own image";
}

TEST_F(PointerRoutingTest, TapPointsAimAtAnElementsCentreOnlyWhenATapWouldReachIt) {
  dw::Button* play = MakeButton("Play", canvas, {-300, 100}, {200, 80}, counter);
  dw::Button* quit = MakeButton("Quit", canvas, {300, 100}, {200, 80}, counter);
  // Spans 100 to 500 across, which hides the whole of Quit and leaves Play, at -400 to -200, in
  // the open.
  dw::RectTransform* cover = Box("Cover", canvas, {300, 100}, {400, 400});
  cover->gameObject()->AddComponent<dw::Image>();
  Step();
  std::optional<Vec2> p = ui->TapPoint(*play->gameObject());
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, Centre({-300, 100}));
  // The centre is a matter of layout alone, so a covered button still has one; only TapPoint asks
  // whether a tap would get there.
  EXPECT_EQ(ui->ElementScreenCenter(*quit->gameObject()), Centre({300, 100}));
  EXPECT_FALSE(ui->TapPoint(*quit->gameObject()).has_value());
  // An inactive element has no centre to report, even though it was laid out before.
  play->gameObject()->SetActive(false);
  EXPECT_FALSE(ui->ElementScreenCenter(*play->gameObject()).has_value());
}

TEST_F(PointerRoutingTest, ADestroyedPressTargetIsSkippedAndPausingReleasesFingers) {
  dw::RectTransform* rt = Box("Doomed", canvas, {0, 0}, {200, 200});
  rt->gameObject()->AddComponent<dw::Image>();
  rt->gameObject()->AddComponent<PointerRecorder>();
  ui->PointerDown(0, Centre());
  Step();
  // The target goes away with the finger still down, so the up that follows has nobody to go to:
  // it must be dropped, not sent to the dead object.
  engine().Destroy(rt->gameObject());
  Step();
  ui->PointerUp(0, Centre());
  Step();
  EXPECT_EQ(events(), std::vector<std::string>{"Doomed:down"});

  dw::RectTransform* held = Box("Held", canvas, {0, 0}, {200, 200});
  held->gameObject()->AddComponent<dw::Image>();
  held->gameObject()->AddComponent<PointerRecorder>();
  EventRecorder::Clear();
  ui->PointerDown(0, Centre());
  Step();
  // Pausing releases the finger at once, with no step needed. The element gets its up so that it
  // does not stay pressed, but no click, although down and up were on the same element.
  engine().SetApplicationPaused(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"Held:down", "Held:up"}));  // no click
  EXPECT_FALSE(ui->IsPointerOverUi(0));
}

}  // namespace
}  // namespace dwtest
