#pragma once
// The desktop's input devices: turns SDL events into the input state. Keyboard keys by their
// place on the keyboard, the mouse in pixels from the bottom left, fingers with small stable
// ids, the mouse wheel, and game controllers (left stick to the axes, right stick to the look
// delta, triggers, buttons as pad buttons and, for menus, as keys). While the game holds the
// pointer (InputSystem::SetPointerCaptured) the mouse is in relative mode.
//
//   dw::SdlInput devices(dw::InstallInput(engine));
//   windowed.onEvent = [&](const SDL_Event& e) { devices.HandleEvent(e); };
//
// Game controllers are opened once a window exists (the first event seen with video running);
// before that, and in tests, controller events are still translated, no device is needed.

#include <cstdint>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/key.h"
#include "platform/math/math.h"

union SDL_Event;

namespace dw {

/// The key at SDL scancode `scancode` (keypad Enter counts as Enter); false for keys the game
/// has no name for.
bool KeyForScancode(int scancode, Key& out);
/// The key a game controller button stands for, so menus work without a keyboard: A → Enter,
/// B and Start → Escape, the d-pad → the arrows. False for the other buttons (play reads them
/// as pad buttons through the action map).
bool KeyForControllerButton(int button, Key& out);
/// The pad button an SDL game controller button is; false for buttons the game has no name for.
bool PadButtonForControllerButton(int button, PadButton& out);
/// A stick's raw SDL value (−32768..32767) as −1..1.
float StickValue(int raw);
/// `stick` with a radial dead zone of `deadZone` (0..1): 0 inside it, rescaled so the edge of
/// the dead zone is 0 and a full push is still 1, direction kept.
Vec2 ApplyDeadZone(Vec2 stick, float deadZone);

class SdlInput {
 public:
  /// How far a stick must be pushed (of its full travel) before it counts.
  static constexpr float kStickDeadZone = 0.2f;

  explicit SdlInput(InputSystem& input);
  /// Closes the controllers it opened and the controller subsystem if it started it.
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Feeds one SDL event into the input state; events that are not input are ignored.
  void HandleEvent(const SDL_Event& e);

  /// The window's size in its own coordinates and in pixels, for when no SDL window can be
  /// asked (events of an id with no window). Events of a live window use that window's size.
  void SetWindowSize(int width, int height, int pixelWidth, int pixelHeight);
  void SetWindowSize(int width, int height) { SetWindowSize(width, height, width, height); }

  /// Starts SDL's controller subsystem (once); false, and logged, when it cannot start.
  bool StartControllers();
  /// Controllers open now.
  int openControllers() const;
  /// Puts the mouse in or out of relative mode as the input state asks (every event does this
  /// first); nothing before a window exists.
  void SyncPointerCapture();

 private:
  struct Finger {
    int64_t touchId = 0;
    int64_t sdlFingerId = 0;
    int id = 0;
  };
  struct Pad {
    int32_t instanceId = 0;
    void* handle = nullptr;
    Vec2 left{0.0f}, right{0.0f};
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    uint32_t heldButtons = 0;
  };

  void RefreshSize(uint32_t windowId);
  Vec2 PixelScale() const;
  Vec2 MouseToPixels(int x, int y) const;
  Vec2 NormalisedToPixels(float x, float y) const;
  void MoveMouse(Vec2 position);
  int FingerId(int64_t touchId, int64_t sdlFingerId, bool create);
  void ReleaseFinger(int64_t touchId, int64_t sdlFingerId);
  Pad& PadFor(int32_t instanceId);
  void OnControllerAdded(int deviceIndex);
  void OnControllerRemoved(int32_t instanceId);
  void OnStick(Pad& pad, int axis, int raw);
  void OnButton(Pad& pad, int button, bool down);

  InputSystem& input_;
  int width_ = 0, height_ = 0, pixelWidth_ = 0, pixelHeight_ = 0;
  Vec2 mouse_{0.0f};
  bool mouseKnown_ = false;
  std::vector<Finger> fingers_;
  std::vector<Pad> pads_;
  bool controllersTried_ = false;
  bool controllersStarted_ = false;
  bool captureApplied_ = false;
};

}  // namespace dw
