// The desktop devices: SDL events made by hand (no window, no controller plugged in) go through
// the device backend into the input state, and game code reads them frame by frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

using dw::Axis;
using dw::Input;
using dw::Key;
using dw::TouchPhase;
using dw::Vec2;

namespace {

// Builds SDL events by hand, passes them to the device backend and checks the game-facing input
// state after the next engine step. The backend translates SDL's terms into the game's: scancodes
// to keys, top-left window coordinates to bottom-left pixels, long finger ids to small ones, raw
// stick numbers to values between -1 and 1. It writes into the same input system that the static
// Input reads use, so a test sends events, steps, then reads. State carries over from frame to
// frame, which is why many tables depend on the order of their rows.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  return e;
}

// x and y are window units counted from the top left with y growing downwards, as SDL gives them.
// dx and dy are set apart from the position, so a test may send a motion whose parts do not agree.
SDL_Event MouseMotion(int x, int y, int dx = 0, int dy = 0, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// x and y are fractions of the window, 0 to 1 from the top left, not pixels. The device is part of
// a finger's identity, so the same finger number with another device is another finger.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// value must lie in -32768 to 32767, or the cast to Sint16 changes it.
SDL_Event StickEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

class SdlInputTest : public dwtest::EngineTest {
 protected:
  // The window size set here serves events that name no window, as the hand-made ones do with
  // windowID 0. The expected positions in these tests rest on 800 by 600.
  SdlInputTest() : in(dw::InstallInput(engine())), devices(in) { devices.SetWindowSize(800, 600); }
  void Send(const SDL_Event& e) { devices.HandleEvent(e); }
  /// The finger ids of the touch list, in list order.
  static std::vector<int> Ids() {
    std::vector<int> ids;
    for (const dw::Touch& t : Input::touches()) ids.push_back(t.fingerId);
    return ids;
  }
  // Finds a touch by id because its place in the list can change. Returns null when the id is not
  // listed. The pointer leads into the touch list, so look it up again after a step rather than
  // keeping it.
  static const dw::Touch* TouchWithId(int id) {
    for (const dw::Touch& t : Input::touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }

  // Must stay declared before devices: members are built in this order, and the backend is
  // constructed from this reference.
  dw::InputSystem& in;
  dw::SdlInput devices;
};

TEST_F(SdlInputTest, KeyEventsAreDownHeldAndUpFrameByFrame) {
  struct Frame {
    std::vector<SDL_Event> events;
    Key key;
    bool down, held, up;
  };
  // The rows run as one sequence, so a key pressed in one row stays held until a later row
  // releases it. Keypad Enter shares Key::Enter. The digits get rows for both 0 and 9 because SDL
  // places the scancode of 0 after that of 9, so 0 cannot be found by counting up from it.
  const Frame frames[] = {
      {{KeyEvent(SDL_SCANCODE_SPACE, true)}, Key::Space, true, true, false},
      {{KeyEvent(SDL_SCANCODE_SPACE, true, true)}, Key::Space, false, true, false},  // auto-repeat
      {{KeyEvent(SDL_SCANCODE_SPACE, false)}, Key::Space, false, false, true},
      {{}, Key::Space, false, false, false},
      {{KeyEvent(SDL_SCANCODE_Z, true), KeyEvent(SDL_SCANCODE_Z, false)}, Key::Z, true, false, true},
      {{KeyEvent(SDL_SCANCODE_KP_ENTER, true)}, Key::Enter, true, true, false},
      {{KeyEvent(SDL_SCANCODE_KP_ENTER, false), KeyEvent(SDL_SCANCODE_0, true)},
       Key::Alpha0,
       true,
       true,
       false},
      {{KeyEvent(SDL_SCANCODE_9, true)}, Key::Alpha9, true, true, false},
      {{KeyEvent(SDL_SCANCODE_F12, true)}, Key::F12, true, true, false},
      {{KeyEvent(SDL_SCANCODE_RALT, true)}, Key::RightAlt, true, true, false},
      {{KeyEvent(SDL_SCANCODE_LEFT, true)}, Key::Left, true, true, false},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(n++);
    for (const SDL_Event& e : f.events) Send(e);
    Step();
    EXPECT_EQ(Input::GetKeyDown(f.key), f.down);
    EXPECT_EQ(Input::GetKey(f.key), f.held);
    EXPECT_EQ(Input::GetKeyUp(f.key), f.up);
  }
  EXPECT_FALSE(Input::GetKey(Key::Enter)) << "keypad Enter went up with the 0 key's frame";
  // Keys the game has no name for change nothing.
  Send(KeyEvent(SDL_SCANCODE_CAPSLOCK, true));
  Send(KeyEvent(SDL_SCANCODE_F13, true));
  Step();
  // Asks for new presses, not held keys, since 0, 9, F12, right Alt and Left are still held from
  // the table.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(Input::GetKeyDown(static_cast<Key>(k)));
}

TEST_F(SdlInputTest, HeldMovementKeysRampTheAxes) {
  struct Case {
    SDL_Scancode code;
    Axis axis;
    float sign;
  };
  const Case cases[] = {
      {SDL_SCANCODE_W, Axis::Vertical, 1.0f},   {SDL_SCANCODE_S, Axis::Vertical, -1.0f},
      {SDL_SCANCODE_D, Axis::Horizontal, 1.0f}, {SDL_SCANCODE_A, Axis::Horizontal, -1.0f},
      {SDL_SCANCODE_UP, Axis::Vertical, 1.0f},  {SDL_SCANCODE_LEFT, Axis::Horizontal, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    Send(KeyEvent(c.code, true));
    Step(10);  // 10 frames at 3 units per second: half way
    EXPECT_NEAR(Input::GetAxis(c.axis), 0.5f * c.sign, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.axis), c.sign);
    int frames = 10 + StepUntil([&] { return std::fabs(Input::GetAxis(c.axis)) >= 1.0f; }, 100);
    EXPECT_NEAR(frames, 20, 1);
    Send(KeyEvent(c.code, false));
    // The axis must be back at 0 before the next case, or W's leftover value would shift the
    // half-way figure expected for S.
    StepUntil([&] { return Input::GetAxis(c.axis) == 0.0f; }, 100);
    EXPECT_EQ(Input::GetAxis(c.axis), 0.0f);
  }
}

TEST_F(SdlInputTest, MousePositionCountsFromTheBottomLeftAndClicksLandWhereThePointerIs) {
  Send(MouseMotion(10, 20, 3, -4));
  Step();
  // The height is taken from the top: 600 - 20 = 580. The relative y of -4 is flipped in the same
  // way, to +4.
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 580));
  EXPECT_EQ(Input::lookDelta(), Vec2(3, 4)) << "moving the mouse up looks up";
  Step();
  EXPECT_EQ(Input::lookDelta(), Vec2(0, 0)) << "the look delta is one frame's movement";

  // A press with no motion before it, then a drag and a release: pointer events for the UI.
  Send(MouseButton(SDL_BUTTON_LEFT, true, 100, 0));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The press carries its own position, and y = 0 at the top edge becomes 600.
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 600));
  Send(MouseMotion(110, 50, 10, 50));
  Send(MouseMotion(120, 60, 10, 10));
  Send(MouseButton(SDL_BUTTON_LEFT, false, 120, 60));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // x: 10 + 10 = 20. y: 50 + 10 = 60 downwards in SDL, so -60 here.
  EXPECT_EQ(Input::lookDelta(), Vec2(20, -60)) << "motion within a frame adds up";
  // Two moves and the release. The press belonged to the frame before, so its event is no longer
  // listed.
  ASSERT_EQ(in.pointerEvents().size(), 3u);
  EXPECT_EQ(in.pointerEvents()[2].kind, dw::PointerEvent::Kind::Up);
  EXPECT_EQ(in.pointerEvents()[2].position, Vec2(120, 540));

  struct Button {
    Uint8 sdl;
    int game;
  };
  // The numbering differs: SDL counts left, middle, right as 1, 2, 3, the game counts left, right,
  // middle as 0, 1, 2. Subtracting one would swap the last two.
  for (Button b : {Button{SDL_BUTTON_RIGHT, 1}, Button{SDL_BUTTON_MIDDLE, 2}}) {
    Send(MouseButton(b.sdl, true, 0, 0));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(b.game)) << b.game;
    EXPECT_FALSE(Input::GetMouseButton(0));
  }

  // A window with twice as many pixels as window units (a high-density screen).
  devices.SetWindowSize(400, 300, 800, 600);
  Send(MouseMotion(10, 20, 1, 1));
  Step();
  // Two pixels per unit: (10, 20) becomes (20, 40), and y is then taken from the pixel height, 600
  // - 40 = 560. The look delta is scaled as well, from (1, 1) to (2, -2).
  EXPECT_EQ(Input::mousePosition(), Vec2(20, 560));
  EXPECT_EQ(Input::lookDelta(), Vec2(2, -2));
}

TEST_F(SdlInputTest, ThePretendMouseOfATouchScreenIsNotAMouse) {
  // A real motion first gives the pointer a known place, so the checks below can tell that the
  // touch-made events left it alone.
  Send(MouseMotion(10, 20));
  Step();
  Send(MouseMotion(300, 300, 50, 50, SDL_TOUCH_MOUSEID));
  Send(MouseButton(SDL_BUTTON_LEFT, true, 300, 300, SDL_TOUCH_MOUSEID));
  Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // and the pretend finger of a mouse
  Step();
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 580));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::lookDelta(), Vec2(0, 0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(in.pointerEvents().empty());
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatHoldWhileDownAndAreReusedAfterRelease) {
  // One id too large for an int and one negative, so passing SDL's ids straight through as the
  // game's finger ids would fail.
  const SDL_FingerID big = 0x7fff'1234'5678'9abcLL, other = -3;
  Send(Finger(SDL_FINGERDOWN, big, 0.25f, 0.25f));
  Step();
  EXPECT_EQ(Ids(), std::vector<int>({0}));
  // 0.25 * 800 = 200 across, and 600 - 0.25 * 600 = 450 up.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 450));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // A second finger at once, then both move.
  Send(Finger(SDL_FINGERDOWN, other, 1.0f, 1.0f));
  Send(Finger(SDL_FINGERMOTION, big, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Ids(), std::vector<int>({0, 1}));
  EXPECT_EQ(TouchWithId(0)->position, Vec2(400, 300));
  // From (200, 450) to (400, 300).
  EXPECT_EQ(TouchWithId(0)->deltaPosition, Vec2(200, -150));
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(TouchWithId(1)->position, Vec2(800, 0));

  // The first finger lifts: the second keeps its id, and the next finger down takes id 0.
  Send(Finger(SDL_FINGERUP, big, 0.5f, 0.5f));
  // This step reports the finger as ended and still lists it under id 0. The id is free for the
  // finger that goes down afterwards.
  Step();
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Ended);
  Send(Finger(SDL_FINGERMOTION, other, 0.0f, 0.0f));
  Send(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));
  Step();
  EXPECT_EQ(TouchWithId(1)->position, Vec2(0, 600));
  ASSERT_NE(TouchWithId(0), nullptr);
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Began);
  EXPECT_EQ(TouchWithId(0)->position, Vec2(80, 540));

  // The same SDL finger id on another touch device is another finger.
  Send(Finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f, 8));
  Step();
  // The list follows the order in which the fingers went down, not their ids: 1 has been down
  // longest, 0 was given out again, and 2 was the lowest id left.
  EXPECT_EQ(Ids(), std::vector<int>({1, 0, 2}));

  // Motion or release of a finger never seen going down is ignored.
  Send(Finger(SDL_FINGERMOTION, 12345, 0.3f, 0.3f));
  Send(Finger(SDL_FINGERUP, 54321, 0.3f, 0.3f));
  Step();
  EXPECT_EQ(Ids(), std::vector<int>({1, 0, 2}));

  for (SDL_FingerID f : {SDL_FingerID{99}, other}) Send(Finger(SDL_FINGERUP, f, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 99, 0.5f, 0.5f, 8));
  // The first step reports the three releases, the second drops them from the list.
  Step(2);
  EXPECT_EQ(Input::touchCount(), 0);
  Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Ids(), std::vector<int>({0}));
}

TEST_F(SdlInputTest, DeadZoneKeepsDirectionAndReachesFullAtTheEdge) {
  struct Case {
    Vec2 stick;
    Vec2 expected;
  };
  // The length of the push is rescaled, not its two parts. The expected numbers fit a dead zone of
  // 0.2: (0.15, 0.15) has length 0.212, which becomes (0.212 - 0.2) / 0.8 = 0.015, or 0.0107 along
  // each axis. The row at d + (1 - d) / 2 lies half way between the zone and the edge, so it gives
  // 0.5.
  const float d = dw::SdlInput::kStickDeadZone;
  const Case cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{d * 0.99f, 0.0f}, {0.0f, 0.0f}},
      {{0.15f, 0.15f}, {0.0107f, 0.0107f}},  // each part inside, but the push (0.212) is out
      {{0.0f, -(d + (1 - d) / 2)}, {0.0f, -0.5f}},
      {{1.0f, 0.0f}, {1.0f, 0.0f}},
      {{1.0f, 1.0f}, {0.70710677f, 0.70710677f}},  // a square gate's corner is capped at 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
    Vec2 v = dw::ApplyDeadZone(c.stick, d);
    EXPECT_NEAR(v.x, c.expected.x, 2e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 2e-3f);
  }
  // The raw range has one more step below zero than above, yet both ends must give exactly full
  // deflection.
  EXPECT_FLOAT_EQ(dw::StickValue(-32768), -1.0f);
  EXPECT_FLOAT_EQ(dw::StickValue(32767), 1.0f);
}

TEST_F(SdlInputTest, LeftStickDrivesTheAxesAndRightStickTheLook) {
  const SDL_JoystickID pad = 4;
  struct Case {
    SDL_GameControllerAxis axis;
    int value;
    float horizontal, vertical;
  };
  // Rows build on each other, as a stick axis keeps its last value. The trigger row expects the
  // -0.5 left by the row before it.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f, 0.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, 0.0f, 0.0f},          // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0.0f, 1.0f},        // pushed away from the player: forward
      {SDL_CONTROLLER_AXIS_LEFTY, 19660, 0.0f, -0.5f},        // 0.6 pulled back
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0.0f, -0.5f},  // triggers leave the axes alone
      {SDL_CONTROLLER_AXIS_LEFTY, 0, 0.0f, 0.0f},
  };
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis << " = " << c.value);
    // Centres x before a y row. Otherwise the 3000 from the earlier row would count again: with y
    // pushed fully the stick as a whole is outside the dead zone, and Horizontal would read about
    // 0.09 instead of 0.
    if (c.axis == SDL_CONTROLLER_AXIS_LEFTY) Send(StickEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 0));
    Send(StickEvent(pad, c.axis, c.value));
    Step();
    EXPECT_NEAR(Input::GetAxis(Axis::Horizontal), c.horizontal, 1e-3f);
    EXPECT_NEAR(Input::GetAxis(Axis::Vertical), c.vertical, 1e-3f);
    EXPECT_EQ(Input::lookDelta(), Vec2(0, 0));
  }

  // The right stick held into its top-left corner looks every frame until it is let go.
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32767));
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32767));
  // After three frames the delta is still one frame's worth: a held stick gives a fresh amount per
  // frame, which does not pile up.
  Step(3);
  const float perFrame = dw::InputSystem::kLookStickSpeed * dwtest::kFrame60;
  // The corner (-1, -1) is capped to length 1, so each part is 0.7071. SDL's y is negative
  // upwards, so looking up comes out positive.
  EXPECT_NEAR(Input::lookDelta().x, -0.70710677f * perFrame, 1e-3f);
  EXPECT_NEAR(Input::lookDelta().y, 0.70710677f * perFrame, 1e-3f);
  EXPECT_FLOAT_EQ(Input::GetAxis(Axis::Horizontal), 0.0f);
  // 1000 of 32767 is about 0.03, inside the dead zone, so a stick that does not come back exactly
  // to 0 still stops the look.
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_RIGHTX, 1000));
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0));
  Step();
  EXPECT_EQ(Input::lookDelta(), Vec2(0, 0));
}

TEST_F(SdlInputTest, ControllerButtonsAreThemselvesAndPressKeysForMenus) {
  struct Case {
    SDL_GameControllerButton button;
    dw::PadButton pad;
    // When false, key is not read and the row instead requires that no key at all is held.
    bool hasKey;
    Key key;
  };
  // X and Y stand for no key: play reads them as pad buttons (Use, Drone), so X does not jump
  // through Space and Y no longer switches walking to the keyboard.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, dw::PadButton::A, true, Key::Enter},
      {SDL_CONTROLLER_BUTTON_B, dw::PadButton::B, true, Key::Escape},
      {SDL_CONTROLLER_BUTTON_START, dw::PadButton::Start, true, Key::Escape},
      {SDL_CONTROLLER_BUTTON_X, dw::PadButton::X, false, Key::Space},
      {SDL_CONTROLLER_BUTTON_Y, dw::PadButton::Y, false, Key::Z},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, dw::PadButton::DPadUp, true, Key::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, dw::PadButton::DPadDown, true, Key::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, dw::PadButton::DPadLeft, true, Key::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, dw::PadButton::DPadRight, true, Key::Right},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, dw::PadButton::LeftShoulder, false, Key::A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    Send(PadButton(1, c.button, true));
    Step();
    EXPECT_TRUE(Input::GetPadButtonDown(c.pad));
    if (c.hasKey) {
      EXPECT_TRUE(Input::GetKeyDown(c.key));
    } else {
      for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(Input::GetKey(static_cast<Key>(k)));
    }
    Step();
    EXPECT_TRUE(Input::GetPadButton(c.pad));
    EXPECT_FALSE(Input::GetPadButtonDown(c.pad));
    if (c.hasKey) {
      EXPECT_TRUE(Input::GetKey(c.key));
    }
    // Released within its own row, or the key it stands for would still be held when a later row
    // checks that no key is.
    Send(PadButton(1, c.button, false));
    Step();
    EXPECT_TRUE(in.GetPadButtonUp(c.pad));
    if (c.hasKey) {
      EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
  }
}

TEST_F(SdlInputTest, TriggersAndTheWheelHaveTheirOwnPlaceInTheInputState) {
  Send(StickEvent(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  Send(StickEvent(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  Send(wheel);
  wheel.wheel.y = -1;
  wheel.wheel.x = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Send(wheel);
  Step();
  EXPECT_FLOAT_EQ(Input::GetTrigger(dw::Trigger::Right), 1.0f);
  // 16384 / 32767 is just over 0.5; triggers have no negative half.
  EXPECT_NEAR(Input::GetTrigger(dw::Trigger::Left), 0.5f, 1e-3f);
  // The flipped event's (1, -1) counts as (-1, 1), and adding the first event's (0, 2) gives (-1,
  // 3).
  EXPECT_EQ(Input::scrollDelta(), Vec2(-1, 3)) << "notches add up; a flipped wheel counts the other way";
  EXPECT_EQ(Input::GetAxis(Axis::Vertical), 0.0f);
  Step();
  EXPECT_EQ(Input::scrollDelta(), Vec2(0, 0)) << "the wheel counts once";
  EXPECT_FLOAT_EQ(Input::GetTrigger(dw::Trigger::Right), 1.0f) << "a trigger holds until it moves";
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal SDL puts the controller's instance id here, the same number its axis and button
  // events carry, so the backend can tell whose state to let go.
  removed.cdevice.which = 3;
  Send(removed);
  Step();
  EXPECT_EQ(Input::GetTrigger(dw::Trigger::Right), 0.0f) << "a pad pulled out lets go of its triggers";
}

TEST_F(SdlInputTest, AControllerPulledOutLetsGoOfEverythingItHeld) {
  const SDL_JoystickID pad = 2;
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768));
  Send(StickEvent(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  Send(PadButton(pad, SDL_CONTROLLER_BUTTON_A, true));
  Step();
  ASSERT_FLOAT_EQ(Input::GetAxis(Axis::Vertical), 1.0f);
  ASSERT_TRUE(Input::GetKey(Key::Enter));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = pad;
  // No button-up or centring event follows. The backend itself must release what the pad held, or
  // the player would go on walking and Enter would stay down.
  Send(removed);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis(Axis::Vertical), 0.0f);
  EXPECT_EQ(Input::lookDelta(), Vec2(0, 0));
  EXPECT_TRUE(Input::GetKeyUp(Key::Enter));
  EXPECT_EQ(devices.openControllers(), 0);
}

// With a real SDL window (the dummy video driver shows nothing): sizes come from the window the
// event names, and the controller subsystem runs from the first event until the backend goes.
TEST_F(SdlInputTest, ReadsTheWindowSizeAndRunsControllersWhileAlive) {
  // The hint must come before the video subsystem starts, as that is when SDL picks its driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("input", 0, 0, 320, 240, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    // A second backend on the same input system, in a block of its own so that it is destroyed
    // before the last controller check. The fixture's backend gets no events in this test, so it
    // does not start the controller subsystem itself.
    dw::SdlInput windowed(in);
    // Building a backend does not start the controller subsystem; its first event does.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    SDL_Event e = MouseMotion(10, 20);
    e.motion.windowID = SDL_GetWindowID(window);
    windowed.HandleEvent(e);
    Step();
    // 240 - 20 = 220. With the fallback size it would be 580.
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 220)) << "the window is 240 high, not the fallback 600";
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    SDL_Event f = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    f.tfinger.windowID = SDL_GetWindowID(window);
    windowed.HandleEvent(f);
    Step();
    // Half of 320 by 240: the finger's fractions are scaled by the named window too.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(160, 120));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  // The window goes before the video subsystem that owns it is shut down.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
