// Input state as game code sees it, frame by frame, whatever fed it.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/input/input.h"

using dw::Axis;
using dw::Input;
using dw::Key;

namespace {

// Feeds keys, axis values, touches and mouse events into the input system and checks what the
// static Input reads return once the engine has stepped. Fed events wait in the system until
// Step() turns them into that frame's state, so a test feeds first, steps, then reads. The fixture
// installs the system into its own engine, and the static reads answer from that same system. Two
// plain tests at the end need no engine: one reads input with no system installed, the other looks
// up key names.
class InputTest : public dwtest::EngineTest {
 protected:
  InputTest() : in(dw::InstallInput(engine())) {}
  dw::InputSystem& in;
};

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilUpAndUpForOneFrame) {
  struct Frame {
    std::vector<std::pair<Key, bool>> feed;
    bool down, held, up;
  };
  const Frame frames[] = {
      {{{Key::Space, true}}, true, true, false},
      {{}, false, true, false},
      {{{Key::Space, true}}, false, true, false},  // a repeat while held is not a new press
      {{{Key::Space, false}}, false, false, true},
      {{}, false, false, false},
      {{{Key::Space, true}, {Key::Space, false}}, true, false, true},  // down and up in one frame
      {{}, false, false, false},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(n++);
    for (auto [key, down] : f.feed) in.FeedKey(key, down);
    // Checked just for frames that expect a press: a key fed now must not read as down before
    // Step() takes it in.
    if (f.down) {
      EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "fed input waits for the next frame";
    }
    Step();
    EXPECT_EQ(Input::GetKeyDown(Key::Space), f.down);
    EXPECT_EQ(Input::GetKey(Key::Space), f.held);
    EXPECT_EQ(Input::GetKeyUp(Key::Space), f.up);
  }
}

TEST_F(InputTest, AxesRampAtThreeUnitsPerSecondAndSnapOnTheOppositeKey) {
  // From 0 a held key takes 1/3 s (20 frames at 60 Hz) to reach the full value.
  in.FeedKey(Key::D, true);
  int frames = StepUntil([] { return Input::GetAxis(Axis::Horizontal) >= 1.0f; });
  EXPECT_NEAR(frames, 20, 1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // Released, it falls back to 0 at the same rate.
  in.FeedKey(Key::D, false);
  Step();
  // One frame moves the axis by 3 / 60 = 0.05, so 1.0 becomes 0.95.
  EXPECT_NEAR(Input::GetAxis(Axis::Horizontal), 0.95f, 1e-4f);
  // The 1 counts the step already taken above.
  frames = 1 + StepUntil([] { return Input::GetAxis(Axis::Horizontal) == 0.0f; });
  EXPECT_NEAR(frames, 20, 1);
  // Going one way, pressing the other snaps to 0 first.
  in.FeedKey(Key::W, true);
  Step(10);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4f);
  in.FeedKey(Key::W, false);
  in.FeedKey(Key::Down, true);
  Step();
  // The axis stood at 0.5. Without the snap one frame would leave it at 0.45; from 0 it goes to
  // -0.05.
  EXPECT_NEAR(Input::GetAxis(Axis::Vertical), -0.05f, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw(Axis::Vertical), -1.0f);
}

TEST_F(InputTest, AnAnalogueSourceSetsTheAxisAtOnceAndTheLargerValueWins) {
  in.FeedAxis(Axis::Horizontal, 0.4f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis(Axis::Horizontal), 0.4f);
  in.FeedKey(Key::A, true);
  Step(20);
  // The analogue 0.4 is still in force, but after 20 frames the key's ramp is at -1, and the
  // larger magnitude wins whatever its sign.
  EXPECT_FLOAT_EQ(Input::GetAxis(Axis::Horizontal), -1.0f);
  in.FeedAxis(Axis::Horizontal, 7.0f);  // clamped
  in.FeedKey(Key::A, false);
  // Thirty frames outlast the 20 the released key needs to fall to 0, so what remains is the
  // analogue value, 7 cut to 1.
  Step(30);
  EXPECT_FLOAT_EQ(Input::GetAxis(Axis::Horizontal), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, TouchesKeepTheirFingerIdsAndBecomePointerEvents) {
  using dw::PointerEvent;
  using dw::TouchPhase;
  in.FeedTouch(TouchPhase::Began, 0, {10, 10});
  in.FeedTouch(TouchPhase::Began, 1, {50, 50});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  in.FeedTouch(TouchPhase::Moved, 1, {60, 55});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, dw::Vec2(10, 5));
  in.FeedTouch(TouchPhase::Ended, 0, {12, 10});
  in.FeedTouch(TouchPhase::Moved, 5, {1, 1});  // a finger that never went down is ignored
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // One event, from finger 0. The unknown finger 5 adds none, and neither does finger 1, which did
  // not move.
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(in.pointerEvents()[0].pointerId, 0);
  // An ended touch stays listed for the frame that reports it. After this step it is gone and
  // finger 1 moves to index 0, so an index is no lasting name for a finger.
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  // The mouse is pointer -1; moves count as pointer events only while the button is down.
  in.FeedMouseMove({100, 200});
  in.FeedMouseButton(0, true);
  in.FeedMouseMove({110, 200});
  in.FeedMouseButton(0, false);
  in.FeedMouseMove({120, 200});
  Step();
  EXPECT_EQ(Input::mousePosition(), dw::Vec2(120, 200));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Five feeds give three events: the move before the press and the one after the release are
  // dropped, though the last still sets mousePosition.
  ASSERT_EQ(in.pointerEvents().size(), 3u);
  EXPECT_EQ(in.pointerEvents()[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(in.pointerEvents()[0].position, dw::Vec2(100, 200));
  EXPECT_EQ(in.pointerEvents()[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(in.pointerEvents()[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(in.pointerEvents()[2].pointerId, -1);
}

TEST(InputWithoutSystemTest, ReadsAsNothingPressed) {
  EXPECT_EQ(dw::InputSystem::Current(), nullptr);
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_EQ(Input::GetAxis(Axis::Vertical), 0.0f);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(KeyNamesTest, NamesReadBothWays) {
  Key k;
  // The lookup ignores case, while KeyName gives back the one spelling "Space". k has no value
  // until a lookup succeeds, hence ASSERT.
  ASSERT_TRUE(dw::KeyFromName("space", k));
  EXPECT_EQ(k, Key::Space);
  EXPECT_EQ(dw::KeyName(k), "Space");
  ASSERT_TRUE(dw::KeyFromName("7", k));
  EXPECT_EQ(k, Key::Alpha7);
  EXPECT_FALSE(dw::KeyFromName("Hyper", k));
}

}  // namespace
