// The action map: Move and Look from keys, sticks and the held mouse; button actions from any of
// their bindings; mouse bindings only while the pointer is held; Pause lets the pointer go.
#include "platform/input/action_map.h"

#include "engine_fixture.h"

using dw::InputAction;
using dw::InputBinding;
using dw::Vec2;

namespace {

// The tests feed raw input through in, call Step to run a frame, and then read the result through
// the static dw::Actions functions.
class ActionMapTest : public dwtest::EngineTest {
 protected:
  ActionMapTest() : actions(dw::InstallActionMap(engine())), in(dw::InstallInput(engine())) {}
  // Members are initialised in the order they are declared, so the action map is installed before
  // in is set. Swapping these two lines would swap the calls.
  dw::ActionMap& actions;
  dw::InputSystem& in;
};

TEST_F(ActionMapTest, MoveTakesKeysAsFullPushesAndTheStickAsItIs) {
  struct Case {
    const char* what;
    std::vector<dw::Key> keys;
    Vec2 stick;
    Vec2 move;
  };
  // In the last row S gives -1 on the vertical axis, which beats the stick's 0.4, while the
  // horizontal 0.3 stays. (0.3, -1) has length 1.044, so it is scaled down to (0.287, -0.958). W
  // with D gives (1, 1), cut to 0.7071 each. Half a stick is shorter than 1 and is left alone.
  const Case cases[] = {
      {"W", {dw::Key::W}, {0, 0}, {0, 1}},
      {"Left arrow", {dw::Key::Left}, {0, 0}, {-1, 0}},
      {"W and D stay in the unit circle", {dw::Key::W, dw::Key::D}, {0, 0}, {0.70710677f, 0.70710677f}},
      {"W and S cancel", {dw::Key::W, dw::Key::S}, {0, 0}, {0, 0}},
      {"half a stick", {}, {0.5f, 0}, {0.5f, 0}},
      {"a key beats a smaller push; the sum is cut to length 1",
       {dw::Key::S},
       {0.3f, 0.4f},
       {0.28734788f, -0.95782626f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (dw::Key k : c.keys) in.FeedKey(k, true);
    in.FeedAxis(dw::Axis::Horizontal, c.stick.x);
    in.FeedAxis(dw::Axis::Vertical, c.stick.y);
    Step();
    EXPECT_NEAR(dw::Actions::Move().x, c.move.x, 1e-5f);
    EXPECT_NEAR(dw::Actions::Move().y, c.move.y, 1e-5f);
    // Move counts as held when its vector is not zero, so W and S together do not hold it although
    // both keys are down.
    EXPECT_EQ(dw::Actions::Get(InputAction::Move), c.move != Vec2(0, 0));
    // Everything is released and a frame is run, so that the next row starts from rest.
    for (dw::Key k : c.keys) in.FeedKey(k, false);
    in.FeedAxis(dw::Axis::Horizontal, 0);
    in.FeedAxis(dw::Axis::Vertical, 0);
    Step();
  }
}

TEST_F(ActionMapTest, LookCountsTheMouseOnlyWhileThePointerIsHeld) {
  in.FeedLookDelta({10, 5});
  Step();
  EXPECT_EQ(dw::Actions::Look(), Vec2(0, 0));
  in.SetPointerCaptured(true);
  in.FeedLookDelta({10, 5});
  in.FeedLookDelta({2, 1});
  Step();
  // The two deltas of this frame add up to (12, 6). The movement fed before the pointer was held
  // is lost, not saved up, or this would be (22, 11).
  EXPECT_EQ(dw::Actions::Look(), Vec2(12, 6));
  in.SetPointerCaptured(false);
  in.FeedLookStick({1, 0});
  Step();
  EXPECT_NEAR(dw::Actions::Look().x, dw::InputSystem::kLookStickSpeed * dwtest::kFrame60, 1e-3f)
      << "the stick looks whether or not the pointer is held";
}

TEST_F(ActionMapTest, LookKeysPushLikeTheStickHeldAllTheWay) {
  // What a full push turns in one frame. The stick is a speed and is multiplied by the frame time,
  // unlike the mouse, whose movement is taken as it is.
  const float full = dw::InputSystem::kLookStickSpeed * dwtest::kFrame60;
  struct Case {
    const char* what;
    std::vector<dw::Key> keys;
    Vec2 stick;
    Vec2 look;  // in full pushes
  };
  // For each part the larger push wins and the two are not added: G with the stick at -1 gives -1,
  // not -2. With Y and (0.5, -0.25), x keeps the stick's 0.5 and y becomes 1.
  const Case cases[] = {
      {"G looks left", {dw::Key::G}, {0, 0}, {-1, 0}},
      {"J looks right", {dw::Key::J}, {0, 0}, {1, 0}},
      {"Y looks up", {dw::Key::Y}, {0, 0}, {0, 1}},
      {"N looks down", {dw::Key::N}, {0, 0}, {0, -1}},
      {"left and right cancel", {dw::Key::G, dw::Key::J}, {0, 0}, {0, 0}},
      {"a key beats a smaller push, per part", {dw::Key::Y}, {0.5f, -0.25f}, {0.5f, 1}},
      {"the stick pushed further wins", {dw::Key::G}, {-1, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (dw::Key k : c.keys) in.FeedKey(k, true);
    in.FeedLookStick(c.stick);
    Step();
    EXPECT_NEAR(dw::Actions::Look().x, c.look.x * full, 1e-3f);
    EXPECT_NEAR(dw::Actions::Look().y, c.look.y * full, 1e-3f);
    EXPECT_EQ(dw::Actions::Get(InputAction::Look), c.look != Vec2(0, 0));
    for (dw::Key k : c.keys) in.FeedKey(k, false);
    in.FeedLookStick({0, 0});
    Step();
  }
  // The look keys are the only bindings of these keys: no other action's default takes them.
  for (int t = 0; t < static_cast<int>(dw::BindTarget::Count); ++t) {
    // Relies on the look targets being consecutive in the enum, from LookLeft to LookDown.
    for (int look = static_cast<int>(dw::BindTarget::LookLeft);
         look <= static_cast<int>(dw::BindTarget::LookDown); ++look) {
      // A target would match itself; the other look targets are still compared.
      if (t == look) continue;
      for (int slot = 0; slot < dw::ActionMap::kSlots; ++slot)
        EXPECT_NE(actions.binding(static_cast<dw::BindTarget>(t), slot),
                  actions.binding(static_cast<dw::BindTarget>(look), 0))
            << dw::BindTargetName(static_cast<dw::BindTarget>(t));
    }
  }
  actions.Bind(dw::BindTarget::LookUp, 0, InputBinding::OfKey(dw::Key::U));
  in.FeedKey(dw::Key::U, true);
  Step();
  EXPECT_NEAR(dw::Actions::Look().y, full, 1e-3f) << "a remapped look key looks";
  in.FeedKey(dw::Key::U, false);
  in.FeedKey(dw::Key::Y, true);
  Step();
  // Binding U to slot 0 replaced Y there, so Y now does nothing.
  EXPECT_EQ(dw::Actions::Look(), Vec2(0, 0)) << "the old one no longer does";
}

TEST_F(ActionMapTest, AButtonActionGoesDownOnceWhicheverBindingPressesIt) {
  in.FeedPadButton(dw::PadButton::A, true);
  Step();
  EXPECT_TRUE(dw::Actions::GetDown(InputAction::Jump));
  in.FeedKey(dw::Key::Space, true);
  Step();
  EXPECT_FALSE(dw::Actions::GetDown(InputAction::Jump)) << "already held";
  EXPECT_TRUE(dw::Actions::Get(InputAction::Jump));
  in.FeedPadButton(dw::PadButton::A, false);
  in.FeedKey(dw::Key::Space, false);
  Step();
  // Both bindings are let go in the same frame; the action goes up when nothing holds it any more.
  EXPECT_TRUE(dw::Actions::GetUp(InputAction::Jump));
  // Down and up within one frame is still a press.
  in.FeedKey(dw::Key::Q, true);
  // Released before the frame runs, so looking only at the key's state at Step would miss the
  // press.
  in.FeedKey(dw::Key::Q, false);
  Step();
  EXPECT_TRUE(dw::Actions::GetDown(InputAction::Drone));
}

TEST_F(ActionMapTest, ClicksUseOnlyWhileThePointerIsHeldAndPauseLetsItGo) {
  in.FeedMouseButton(0, true);
  Step();
  EXPECT_FALSE(dw::Actions::GetDown(InputAction::Use)) << "a click on a menu is not a use";
  // The button is let go and a frame is run, so the next click is a new press and not the old one
  // still held.
  in.FeedMouseButton(0, false);
  in.SetPointerCaptured(true);
  Step();
  in.FeedMouseButton(0, true);
  Step();
  EXPECT_TRUE(dw::Actions::GetDown(InputAction::Use));
  in.FeedMouseButton(0, false);
  in.FeedPadButton(dw::PadButton::Start, true);
  Step();
  EXPECT_TRUE(dw::Actions::GetDown(InputAction::Pause));
  EXPECT_FALSE(in.pointerCaptured());
}

TEST_F(ActionMapTest, RebindingReportsChangesAndStoredNumbersAreChecked) {
  std::vector<std::pair<dw::BindTarget, int>> changed;
  // Records the target and slot of each reported change, so that the calls which must stay silent
  // can be told apart.
  actions.onBindingChanged = [&](dw::BindTarget t, int slot, InputBinding) { changed.push_back({t, slot}); };
  actions.Bind(dw::BindTarget::Jump, 0, InputBinding::OfKey(dw::Key::Space));  // already so
  actions.Bind(dw::BindTarget::Jump, 0, InputBinding::OfKey(dw::Key::J));
  actions.Bind(dw::BindTarget::Jump, 7, InputBinding::OfKey(dw::Key::K));  // no such slot
  // Only the middle call is reported: the first sets what is already there, and the last names a
  // slot that does not exist.
  EXPECT_EQ(changed, (std::vector<std::pair<dw::BindTarget, int>>{{dw::BindTarget::Jump, 0}}));
  actions.ResetToDefaults();
  EXPECT_EQ(actions.binding(dw::BindTarget::Jump, 0), InputBinding::OfKey(dw::Key::Space));
  // Jump's slot 0 was the one binding that differed from the defaults, so the reset adds a single
  // report.
  EXPECT_EQ(changed.size(), 2u);

  struct Case {
    int32_t value;
    bool ok;
  };
  // Accepted are 0 and numbers made by Encode. The others are written by hand, such as 2 * 256 + 3
  // = 515, and Decode must refuse them, as it must a negative number.
  for (Case c :
       {Case{0, true}, Case{InputBinding::OfKey(dw::Key::F12).Encode(), true},
        Case{InputBinding::OfMouse(2).Encode(), true}, Case{2 * 256 + 3, false}, Case{1 * 256 + 250, false},
        Case{3 * 256 + 14, false}, Case{-1, false}, Case{5 * 256, false}}) {
    InputBinding b;
    EXPECT_EQ(InputBinding::Decode(c.value, b), c.ok) << c.value;
  }
}

}  // namespace
