#pragma once
// ActionMap: the named actions game code reads instead of raw keys: Move and Look (2D values)
// and the buttons Jump, Use, Drone and Pause. Each button, and each of Move's and Look's four
// directions, has three binding slots (a key, a second key or mouse button, a pad button); Move
// also reads the left stick and Look the right stick and, while the game holds the pointer, every
// mouse motion. A held look binding turns like the right stick pushed all the way. Mouse-button bindings
// count only while the pointer is held, so a click on a menu is never a "Use". The Pause action lets go of a
// held pointer.
//
// The map knows nothing of storage: whoever keeps bindings sets onBindingChanged and calls Bind
// with what it kept.
//
//   dw::ActionMap& actions = dw::InstallActionMap(engine);
//   actions.Bind(dw::BindTarget::Jump, 0, dw::InputBinding::OfKey(dw::Key::J));
//   if (dw::Actions::GetDown(dw::InputAction::Jump)) Jump();
//   dw::Vec2 walk = dw::Actions::Move();

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/input/input.h"
#include "platform/input/key.h"
#include "platform/math/math.h"

namespace dw {

class Engine;

/// The actions of play.
enum class InputAction : uint8_t { Move, Look, Jump, Use, Drone, Pause, Count };

/// What a binding can be set for: the four button actions and the four directions of Move and
/// of Look.
enum class BindTarget : uint8_t {
  Jump,
  Use,
  Drone,
  Pause,
  MoveForward,
  MoveBack,
  MoveLeft,
  MoveRight,
  LookLeft,
  LookRight,
  LookUp,
  LookDown,
  Count
};

/// The action written `name` ("Jump"); false when there is none.
bool InputActionFromName(std::string_view name, InputAction& out);
std::string_view InputActionName(InputAction action);
/// The target written `name` ("Jump", "MoveForward"); false when there is none.
bool BindTargetFromName(std::string_view name, BindTarget& out);
std::string_view BindTargetName(BindTarget target);

/// One control that works an action: a key, a mouse button (0 left, 1 right, 2 middle) or a pad
/// button; or nothing.
struct InputBinding {
  enum class Device : uint8_t { None = 0, Key = 1, Mouse = 2, Pad = 3 };
  Device device = Device::None;
  uint8_t code = 0;

  static constexpr InputBinding OfKey(Key key) { return {Device::Key, static_cast<uint8_t>(key)}; }
  static constexpr InputBinding OfMouse(int button) { return {Device::Mouse, static_cast<uint8_t>(button)}; }
  static constexpr InputBinding OfPad(PadButton button) {
    return {Device::Pad, static_cast<uint8_t>(button)};
  }

  /// One number for a store of integers: device × 256 + code; 0 for nothing.
  int32_t Encode() const { return static_cast<int32_t>(device) * 256 + code; }
  /// The binding `value` encodes; false (and `out` untouched) for a value that names no control.
  static bool Decode(int32_t value, InputBinding& out);
  friend constexpr bool operator==(InputBinding, InputBinding) = default;
};

class ActionMap : public EngineSystem {
 public:
  /// Binding slots per target: 0 a key, 1 a second key or a mouse button, 2 a pad button.
  static constexpr int kSlots = 3;

  /// Starts with the default bindings.
  explicit ActionMap(InputSystem& input);
  ~ActionMap() override;
  ActionMap(const ActionMap&) = delete;
  ActionMap& operator=(const ActionMap&) = delete;

  /// The action map of the running engine, or null when none is installed.
  static ActionMap* Current();
  /// The binding a fresh map has in `slot` of `target`.
  static InputBinding DefaultBinding(BindTarget target, int slot);

  /// Sets `slot` (0..kSlots-1) of `target`; out-of-range slots are ignored. Calls
  /// onBindingChanged when the binding changes.
  void Bind(BindTarget target, int slot, InputBinding binding);
  InputBinding binding(BindTarget target, int slot) const;
  /// Every binding back to its default (onBindingChanged for each one that changes).
  void ResetToDefaults();
  /// Called after a binding changed: target, slot, new binding.
  std::function<void(BindTarget, int, InputBinding)> onBindingChanged;

  /// True while the game is played with no menu or popup over it: the arrow keys then walk and
  /// do not move UI focus. The game sets it.
  void SetGameplay(bool playing) { gameplay_ = playing; }
  bool gameplay() const { return gameplay_; }

  /// A button action is held, went down this frame, or went up this frame (any of its
  /// bindings; Move and Look read as held when not zero).
  bool Get(InputAction action) const;
  bool GetDown(InputAction action) const;
  bool GetUp(InputAction action) const;
  /// Move in the unit circle: x right, y forward. Keys give full pushes.
  Vec2 move() const { return move_; }
  /// Look movement of this frame in pixels (y up): the mouse while held, plus the right stick or
  /// the look bindings (per part whichever pushes further), InputSystem::kLookStickSpeed pixels
  /// a second at a full push.
  Vec2 look() const { return look_; }

  void Input() override;

 private:
  bool BindingHeld(InputBinding b) const;
  bool BindingDown(InputBinding b) const;
  bool TargetHeld(BindTarget t) const;

  static inline ActionMap* current_ = nullptr;
  InputSystem& input_;
  std::array<std::array<InputBinding, kSlots>, static_cast<size_t>(BindTarget::Count)> bindings_{};
  std::array<bool, static_cast<size_t>(InputAction::Count)> held_{}, down_{}, up_{};
  Vec2 move_{0.0f}, look_{0.0f};
  bool gameplay_ = false;
};

/// Adds the action map (and the input state, when missing) to `engine`, once; a second call
/// returns the first.
ActionMap& InstallActionMap(Engine& engine);

/// Game code reads the actions through these; with no action map installed nothing is pressed.
struct Actions {
  static bool Get(InputAction action);
  static bool GetDown(InputAction action);
  static bool GetUp(InputAction action);
  static Vec2 Move();
  static Vec2 Look();
};

}  // namespace dw
