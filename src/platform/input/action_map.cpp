/*
 * Maps keys, mouse buttons and pad buttons to named actions through a table of bindings, three
 * slots per target. Once a frame Input() reads the InputSystem, works out the move and look
 * vectors, and derives held, down and up for each action by comparing with the held state of the
 * frame before. It has to run after InputSystem::Input() to see the same frame's events. The
 * Actions functions forward to the current map and read as idle when there is none.
 */
#include "platform/input/action_map.h"

#include <cctype>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace dw {

namespace {
// A name's index is its enum value, and the assert below checks only the count. Reordering
// InputAction means reordering this list by hand.
constexpr std::string_view kActionNames[] = {"Move", "Look", "Jump", "Use", "Drone", "Pause"};
static_assert(std::size(kActionNames) == static_cast<size_t>(InputAction::Count));
constexpr std::string_view kTargetNames[] = {"Jump",        "Use",       "Drone",    "Pause",
                                             "MoveForward", "MoveBack",  "MoveLeft", "MoveRight",
                                             "LookLeft",    "LookRight", "LookUp",   "LookDown"};
static_assert(std::size(kTargetNames) == static_cast<size_t>(BindTarget::Count));

constexpr InputBinding kNone{};
using B = InputBinding;
// Slot 0 a key, slot 1 a second key or a mouse button, slot 2 a pad button.
constexpr InputBinding kDefaults[][ActionMap::kSlots] = {
    {B::OfKey(Key::Space), kNone, B::OfPad(PadButton::A)},                     // Jump
    {B::OfKey(Key::E), B::OfMouse(0), B::OfPad(PadButton::X)},                 // Use
    {B::OfKey(Key::Q), kNone, B::OfPad(PadButton::Y)},                         // Drone
    {B::OfKey(Key::Escape), kNone, B::OfPad(PadButton::Start)},                // Pause
    {B::OfKey(Key::W), B::OfKey(Key::Up), B::OfPad(PadButton::DPadUp)},        // MoveForward
    {B::OfKey(Key::S), B::OfKey(Key::Down), B::OfPad(PadButton::DPadDown)},    // MoveBack
    {B::OfKey(Key::A), B::OfKey(Key::Left), B::OfPad(PadButton::DPadLeft)},    // MoveLeft
    {B::OfKey(Key::D), B::OfKey(Key::Right), B::OfPad(PadButton::DPadRight)},  // MoveRight
    // The look keys sit round H, clear of every key the game reads (the right stick looks too).
    {B::OfKey(Key::G), kNone, kNone},  // LookLeft
    {B::OfKey(Key::J), kNone, kNone},  // LookRight
    {B::OfKey(Key::Y), kNone, kNone},  // LookUp
    {B::OfKey(Key::N), kNone, kNone},  // LookDown
};
// Rows are looked up by enum value, so they must follow the order of BindTarget; a matching count
// does not prove that.
static_assert(std::size(kDefaults) == static_cast<size_t>(BindTarget::Count));

// Compares without regard to case and turns the index of the match into the enum value: "jump" is
// index 2 in kActionNames and 0 in kTargetNames. With no match, `out` keeps its value.
template <class E, size_t N>
bool FromName(std::string_view name, const std::string_view (&names)[N], E& out) {
  for (size_t i = 0; i < N; ++i) {
    const std::string_view n = names[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < n.size() && same; ++c)
      same =
          std::tolower(static_cast<unsigned char>(n[c])) == std::tolower(static_cast<unsigned char>(name[c]));
    if (same) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

size_t ActionIndex(InputAction a) { return static_cast<size_t>(a); }
}  // namespace

bool InputActionFromName(std::string_view name, InputAction& out) {
  return FromName(name, kActionNames, out);
}
std::string_view InputActionName(InputAction action) {
  return action < InputAction::Count ? kActionNames[static_cast<size_t>(action)] : std::string_view();
}
bool BindTargetFromName(std::string_view name, BindTarget& out) { return FromName(name, kTargetNames, out); }
std::string_view BindTargetName(BindTarget target) {
  return target < BindTarget::Count ? kTargetNames[static_cast<size_t>(target)] : std::string_view();
}

// Reverses Encode: 513 is 2 * 256 + 1, so device Mouse and code 1. The range test comes first
// because it keeps value / 256 within 0..3, the declared devices. `out` is written only once the
// code has passed the check for its device.
bool InputBinding::Decode(int32_t value, InputBinding& out) {
  if (value < 0 || value >= 4 * 256) return false;
  InputBinding b{static_cast<Device>(value / 256), static_cast<uint8_t>(value % 256)};
  switch (b.device) {
    case Device::None:
      // An empty slot has one encoding, 0, so 1 to 255 are refused and an accepted empty binding
      // always equals a default InputBinding.
      if (b.code != 0) return false;
      break;
    case Device::Key:
      if (b.code >= static_cast<int>(Key::Count)) return false;
      break;
    case Device::Mouse:
      if (b.code > 2) return false;
      break;
    case Device::Pad:
      if (b.code >= static_cast<int>(PadButton::Count)) return false;
      break;
  }
  out = b;
  return true;
}

// The first live map becomes the current one; a map built while another is current leaves it in
// place. `input_` is a reference, so the InputSystem must outlive the map.
ActionMap::ActionMap(InputSystem& input) : input_(input) {
  for (size_t t = 0; t < bindings_.size(); ++t)
    for (int s = 0; s < kSlots; ++s) bindings_[t][static_cast<size_t>(s)] = kDefaults[t][s];
  if (!current_) current_ = this;
}

ActionMap::~ActionMap() {
  if (current_ == this) current_ = nullptr;
}

ActionMap* ActionMap::Current() { return current_; }

InputBinding ActionMap::DefaultBinding(BindTarget target, int slot) {
  if (target >= BindTarget::Count || slot < 0 || slot >= kSlots) return kNone;
  return kDefaults[static_cast<size_t>(target)][slot];
}

// Setting the binding a slot already has returns early, so the listener hears real changes only.
// The new value is stored before the call, and a listener that reads binding() gets it. The same
// control may be bound to several targets; nothing here takes it away from the others.
void ActionMap::Bind(BindTarget target, int slot, InputBinding b) {
  if (target >= BindTarget::Count || slot < 0 || slot >= kSlots) return;
  InputBinding& at = bindings_[static_cast<size_t>(target)][static_cast<size_t>(slot)];
  if (at == b) return;
  at = b;
  if (onBindingChanged) onBindingChanged(target, slot, b);
}

InputBinding ActionMap::binding(BindTarget target, int slot) const {
  if (target >= BindTarget::Count || slot < 0 || slot >= kSlots) return kNone;
  return bindings_[static_cast<size_t>(target)][static_cast<size_t>(slot)];
}

// Goes through Bind rather than copying the table, so that whoever stores the bindings is told of
// each slot that changes.
void ActionMap::ResetToDefaults() {
  for (size_t t = 0; t < bindings_.size(); ++t)
    for (int s = 0; s < kSlots; ++s) Bind(static_cast<BindTarget>(t), s, kDefaults[t][s]);
}

bool ActionMap::BindingHeld(InputBinding b) const {
  switch (b.device) {
    case InputBinding::Device::None: return false;
    case InputBinding::Device::Key: return input_.GetKey(static_cast<Key>(b.code));
    // A button still down when the pointer is let go reads as not held, so an action held by it
    // alone goes up at the next Input().
    case InputBinding::Device::Mouse: return input_.pointerCaptured() && input_.GetMouseButton(b.code);
    case InputBinding::Device::Pad: return input_.GetPadButton(static_cast<PadButton>(b.code));
  }
  return false;
}

bool ActionMap::BindingDown(InputBinding b) const {
  switch (b.device) {
    case InputBinding::Device::None: return false;
    case InputBinding::Device::Key: return input_.GetKeyDown(static_cast<Key>(b.code));
    case InputBinding::Device::Mouse: return input_.pointerCaptured() && input_.GetMouseButtonDown(b.code);
    case InputBinding::Device::Pad: return input_.GetPadButtonDown(static_cast<PadButton>(b.code));
  }
  return false;
}

// One held slot is enough. The index is not checked, so callers must pass a real target, not
// Count.
bool ActionMap::TargetHeld(BindTarget t) const {
  for (InputBinding b : bindings_[static_cast<size_t>(t)])
    if (BindingHeld(b)) return true;
  return false;
}

// The order matters: move_ and look_ are set first because the loop over the actions reads them to
// decide whether Move and Look are held.
void ActionMap::Input() {
  // Move: the keys as full pushes, the stick as it is; per part whichever is pushed further.
  const float keysX =
      (TargetHeld(BindTarget::MoveRight) ? 1.0f : 0.0f) - (TargetHeld(BindTarget::MoveLeft) ? 1.0f : 0.0f);
  const float keysY =
      (TargetHeld(BindTarget::MoveForward) ? 1.0f : 0.0f) - (TargetHeld(BindTarget::MoveBack) ? 1.0f : 0.0f);
  const float stickX = input_.GetAxisAnalog(Axis::Horizontal), stickY = input_.GetAxisAnalog(Axis::Vertical);
  // Opposite keys cancel to 0, which leaves the part to the stick; on equal push the keys win.
  // With W held and the stick at (0.6, 0.2), the keys give (0, 1) and m becomes (0.6, 1).
  Vec2 m(std::fabs(stickX) > std::fabs(keysX) ? stickX : keysX,
         std::fabs(stickY) > std::fabs(keysY) ? stickY : keysY);
  // Keeps diagonals from being faster: (0.6, 1) has length 1.17 and shrinks to about (0.51, 0.86).
  // Shorter vectors stay as they are, so a half push remains one and zero is never divided.
  const float len = glm::length(m);
  if (len > 1.0f) m /= len;
  move_ = m;

  // Look: a held key turns as the stick pushed all the way does, so both follow the frame time.
  const Vec2 stick = input_.lookStickDelta();
  const float fullPush = InputSystem::kLookStickSpeed * Time::unscaledDeltaTime;
  const float lookKeysX =
      ((TargetHeld(BindTarget::LookRight) ? 1.0f : 0.0f) - (TargetHeld(BindTarget::LookLeft) ? 1.0f : 0.0f)) *
      fullPush;
  const float lookKeysY =
      ((TargetHeld(BindTarget::LookUp) ? 1.0f : 0.0f) - (TargetHeld(BindTarget::LookDown) ? 1.0f : 0.0f)) *
      fullPush;
  const Vec2 turn(std::fabs(lookKeysX) > std::fabs(stick.x) ? lookKeysX : stick.x,
                  std::fabs(lookKeysY) > std::fabs(stick.y) ? lookKeysY : stick.y);
  // InputSystem has already added the stick's part to lookDelta(), so it is taken out here or it
  // would count twice. With 5 pixels of mouse and 3 of stick, lookDelta() is 8, 8 - 3 leaves 5,
  // and adding a turn of 3 gives 8.
  look_ = turn + (input_.pointerCaptured() ? input_.lookDelta() - stick : Vec2(0.0f));

  for (size_t a = 0; a < held_.size(); ++a) {
    const auto action = static_cast<InputAction>(a);
    bool held = false, anyDown = false;
    if (action == InputAction::Move) {
      held = move_ != Vec2(0.0f);
    } else if (action == InputAction::Look) {
      held = look_ != Vec2(0.0f);
    } else {
      // The button actions come first in both enumerations, two places apart.
      const auto target = static_cast<BindTarget>(a - ActionIndex(InputAction::Jump));
      // Jump is 2 among the actions and 0 among the targets, so Pause, action 5, lands on target
      // 3. A new button action must keep this offset in both enums.
      for (InputBinding b : bindings_[static_cast<size_t>(target)]) {
        held = held || BindingHeld(b);
        anyDown = anyDown || BindingDown(b);
      }
    }
    // Read before held_ is overwritten below. The edges belong to the action, not to one binding:
    // pressing a second key for Jump while the first is held gives no new down, and letting go of
    // one gives no up.
    const bool was = held_[a];
    // A press and release within one frame still counts as a press.
    down_[a] = !was && (held || anyDown);
    up_[a] = was && !held;
    held_[a] = held;
  }
  // Done last, so that look and the mouse bindings of this frame were still read with the pointer
  // held.
  if (down_[ActionIndex(InputAction::Pause)]) input_.SetPointerCaptured(false);
}

// The range test guards the array: Count would index one past its end.
bool ActionMap::Get(InputAction a) const { return a < InputAction::Count && held_[ActionIndex(a)]; }
bool ActionMap::GetDown(InputAction a) const { return a < InputAction::Count && down_[ActionIndex(a)]; }
bool ActionMap::GetUp(InputAction a) const { return a < InputAction::Count && up_[ActionIndex(a)]; }

// InstallInput runs as an argument, so the InputSystem exists before the map that refers to it.
// With a map already installed, neither is touched.
ActionMap& InstallActionMap(Engine& engine) {
  if (ActionMap* existing = engine.GetSystem<ActionMap>()) return *existing;
  return engine.AddSystem<ActionMap>(SystemOrder::kActions, InstallInput(engine));
}

bool Actions::Get(InputAction a) { return ActionMap::Current() && ActionMap::Current()->Get(a); }
bool Actions::GetDown(InputAction a) { return ActionMap::Current() && ActionMap::Current()->GetDown(a); }
bool Actions::GetUp(InputAction a) { return ActionMap::Current() && ActionMap::Current()->GetUp(a); }
Vec2 Actions::Move() { return ActionMap::Current() ? ActionMap::Current()->move() : Vec2(0.0f); }
Vec2 Actions::Look() { return ActionMap::Current() ? ActionMap::Current()->look() : Vec2(0.0f); }

}  // namespace dw
