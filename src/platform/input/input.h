#pragma once
// Input: keys (down this frame, held, up this frame), the axes "Horizontal" and "Vertical",
// the mouse, the touch list and the pointer events of the frame. Devices and scenario scripts
// feed events into the InputSystem at any time; they take effect at the input step of the next
// frame (step 3 of the frame order), so game code sees the same state whatever fed it.
//
//   Feeding (a device backend, a scenario):
//     dw::InputSystem& in = dw::InstallInput(engine);
//     in.FeedKey(dw::Key::W, true);  in.FeedAxis(dw::Axis::Horizontal, 0.5f);
//     in.FeedMouseMove({320, 200});  in.FeedMouseButton(0, true);
//     in.FeedTouch(dw::TouchPhase::Began, 0, {100, 50});
//   Reading (game code):
//     if (dw::Input::GetKeyDown(dw::Key::Space)) Jump();
//     float h = dw::Input::GetAxis(dw::Axis::Horizontal);

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/input/key.h"
#include "platform/math/math.h"

namespace dw {

/// The named axes. "Horizontal": A/D, Left/Right, a stick's x; "Vertical": W/S, Up/Down, y.
enum class Axis : uint8_t { Horizontal, Vertical, Count };

/// The axis named `name` ("Horizontal", "Vertical"); false when there is none.
bool AxisFromName(std::string_view name, Axis& out);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

/// Game controller buttons by their place on the pad (A at the bottom, Y at the top).
enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

/// The button written `name` ("A", "Start", "DPadUp"; case does not matter); false when none.
bool PadButtonFromName(std::string_view name, PadButton& out);
/// The name of a pad button ("A").
std::string_view PadButtonName(PadButton button);

/// A game controller's analogue triggers.
enum class Trigger : uint8_t { Left, Right, Count };

struct Touch {
  /// Stable while the finger is down; given by the device (0, 1, ...).
  int fingerId = 0;
  /// Screen position in pixels, origin at the bottom left.
  Vec2 position{0.0f};
  /// Movement since the previous frame.
  Vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// A pointer event of this frame, for the UI: the mouse is pointer -1, touches their finger id.
struct PointerEvent {
  enum class Kind : uint8_t { Down, Move, Up };
  Kind kind = Kind::Down;
  int pointerId = -1;
  Vec2 position{0.0f};
};

class InputSystem : public EngineSystem {
 public:
  /// Units per second at which a keyboard axis moves towards its keys' target and back.
  static constexpr float kAxisRamp = 3.0f;
  /// Pixels per second that a look stick held all the way adds to the look delta.
  static constexpr float kLookStickSpeed = 600.0f;

  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// The input system of the running engine, or null when none is installed.
  static InputSystem* Current();

  // Feeding: queued, applied in order at the next input step.

  void FeedKey(Key key, bool down);
  /// An analogue source of an axis (a stick), -1..1 (clamped); it holds until fed again.
  void FeedAxis(Axis axis, float value);
  void FeedMouseMove(Vec2 position);
  /// Button 0 (left), 1 (right), 2 (middle); other buttons are ignored.
  void FeedMouseButton(int button, bool down);
  /// A finger going down (Began), moving (Moved) or lifting (Ended); Stationary is ignored.
  void FeedTouch(TouchPhase phase, int fingerId, Vec2 position);
  /// Relative pointer motion for looking around (pixels, y up); summed over the frame.
  void FeedLookDelta(Vec2 delta);
  /// A look stick, each part -1..1 (clamped); it holds until fed again and adds
  /// kLookStickSpeed × frame time × value to every frame's look delta.
  void FeedLookStick(Vec2 value);
  /// A game controller button going down or up.
  void FeedPadButton(PadButton button, bool down);
  /// A trigger's travel, 0..1 (clamped); it holds until fed again.
  void FeedTrigger(Trigger trigger, float value);
  /// Mouse wheel movement in notches (y: away from the player); summed over the frame.
  void FeedScroll(Vec2 delta);

  /// Asks for the pointer to be held by the game (hidden, every motion looks) or let go. The
  /// device backend applies it; the state reads back at once.
  void SetPointerCaptured(bool captured) { pointerCaptured_ = captured; }
  bool pointerCaptured() const { return pointerCaptured_; }

  // Reading: the state of the current frame.

  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  bool GetKeyUp(Key key) const { return up_[Index(key)]; }
  /// The axis in -1..1: the keyboard's ramped value or the analogue source, whichever is larger.
  float GetAxis(Axis axis) const;
  /// The keys' target (-1, 0, 1), or the analogue source when it is not 0.
  float GetAxisRaw(Axis axis) const;
  Vec2 mousePosition() const { return mouse_; }
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  bool GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  bool GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }
  /// Fingers down this frame, and those lifted this frame (phase Ended), in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  /// Look movement of this frame in pixels (y up): relative pointer motion plus the look stick.
  Vec2 lookDelta() const { return lookDelta_; }
  /// The look stick's part of lookDelta().
  Vec2 lookStickDelta() const { return lookStickDelta_; }
  /// The analogue source of an axis alone (a stick), -1..1; 0 when none is pushed.
  float GetAxisAnalog(Axis axis) const;
  bool GetPadButton(PadButton b) const { return b < PadButton::Count && padHeld_[Index(b)]; }
  bool GetPadButtonDown(PadButton b) const { return b < PadButton::Count && padDown_[Index(b)]; }
  bool GetPadButtonUp(PadButton b) const { return b < PadButton::Count && padUp_[Index(b)]; }
  /// A trigger's travel, 0..1.
  float GetTrigger(Trigger t) const { return t < Trigger::Count ? trigger_[static_cast<size_t>(t)] : 0.0f; }
  /// Mouse wheel notches of this frame (y: away from the player).
  Vec2 scrollDelta() const { return scroll_; }

  void Input() override;

 private:
  struct Event {
    enum class Type : uint8_t {
      Key,
      Axis,
      MouseMove,
      MouseButton,
      Touch,
      LookDelta,
      LookStick,
      PadButton,
      Trigger,
      Scroll
    } type;
    Key key = Key::A;
    bool down = false;
    Axis axis = Axis::Horizontal;
    float value = 0;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
  };
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  static size_t Index(PadButton b) { return static_cast<size_t>(b); }
  void Apply(const Event& e);
  void UpdateAxes(float dt);

  static inline InputSystem* current_ = nullptr;
  std::vector<Event> queue_, applying_;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
  std::array<float, static_cast<size_t>(Axis::Count)> keyAxis_{}, analogAxis_{};
  Vec2 mouse_{0.0f};
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointerEvents_;
  Vec2 lookDelta_{0.0f}, lookStick_{0.0f}, lookStickDelta_{0.0f};
  std::array<bool, static_cast<size_t>(PadButton::Count)> padHeld_{}, padDown_{}, padUp_{};
  std::array<float, static_cast<size_t>(Trigger::Count)> trigger_{};
  Vec2 scroll_{0.0f};
  bool pointerCaptured_ = false;
};

/// Adds the input system to `engine` (once; a second call returns the first).
InputSystem& InstallInput(Engine& engine);

/// Game code reads input through these; with no input installed they read as nothing pressed.
struct Input {
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static float GetAxis(Axis axis);
  static float GetAxisRaw(Axis axis);
  /// By name ("Horizontal", "Vertical"); 0 for an unknown name.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  /// The touch at `index` (0..touchCount()-1); a default touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  /// This frame's look movement in pixels (y up); zero with no input installed.
  static Vec2 lookDelta();
  static bool GetPadButton(PadButton button);
  static bool GetPadButtonDown(PadButton button);
  static float GetTrigger(Trigger trigger);
  /// This frame's mouse wheel notches; zero with no input installed.
  static Vec2 scrollDelta();
  /// The game holds the pointer; false with no input installed.
  static bool pointerCaptured();
};

}  // namespace dw
