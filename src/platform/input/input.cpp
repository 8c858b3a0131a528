/*
 * Queues device events and turns them once a frame into state that game code polls. The Feed
 * functions only add to the queue, several after checking ranges; Input() clears what belongs to
 * one frame, applies the events in the order they were fed, then ramps the key axes and adds the
 * look stick's turn. Held buttons, stick positions and the mouse position carry over between
 * frames, while down and up flags, deltas and pointer events last until the next Input(). The
 * Input functions at the end forward to the current system and return neutral values without one.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "platform/core/time.h"

namespace dw {

// The match is exact, case included, unlike that of pad button names. An unknown name leaves `out`
// unset, so callers must test the result first.
bool AxisFromName(std::string_view name, Axis& out) {
  if (name == "Horizontal") out = Axis::Horizontal;
  else if (name == "Vertical") out = Axis::Vertical;
  else return false;
  return true;
}

namespace {
// Listed in the order of PadButton, since names and values are converted by index; the assert
// checks only the count.
constexpr std::string_view kPadButtonNames[] = {
    "A",         "B",          "X",      "Y",        "Back",     "Start",    "LeftShoulder", "RightShoulder",
    "LeftStick", "RightStick", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));

// Sizes are compared first because this form of std::equal would read past the end of a shorter
// `b`. The casts are needed as std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool PadButtonFromName(std::string_view name, PadButton& out) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i) {
    if (SameText(name, kPadButtonNames[i])) {
      out = static_cast<PadButton>(i);
      return true;
    }
  }
  return false;
}

std::string_view PadButtonName(PadButton button) {
  size_t i = static_cast<size_t>(button);
  return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : std::string_view();
}

// The first live system becomes the one the static Input functions read; later ones do not replace
// it.
InputSystem::InputSystem() {
  if (!current_) current_ = this;
}

InputSystem::~InputSystem() {
  if (current_ == this) current_ = nullptr;
}

InputSystem* InputSystem::Current() { return current_; }

// The range is checked before queueing because Apply indexes its arrays with the key unchecked.
// The other Feed functions that take a button, axis or trigger do the same.
void InputSystem::FeedKey(Key key, bool down) {
  if (key >= Key::Count) return;
  Event e{Event::Type::Key};
  e.key = key;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::FeedAxis(Axis axis, float value) {
  if (axis >= Axis::Count) return;
  Event e{Event::Type::Axis};
  e.axis = axis;
  // An axis value replaces the last one, so a non-finite reading becomes 0 rather than being
  // dropped, which would leave the old push in force. It is tested before clamping because NaN
  // fails every comparison.
  e.value = std::isfinite(value) ? Clamp(value, -1.0f, 1.0f) : 0.0f;
  queue_.push_back(e);
}

void InputSystem::FeedMouseMove(Vec2 position) {
  Event e{Event::Type::MouseMove};
  e.position = position;
  queue_.push_back(e);
}

void InputSystem::FeedMouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  Event e{Event::Type::MouseButton};
  e.id = button;
  e.down = down;
  queue_.push_back(e);
}

// Stationary is not an event: Input() gives it to each touch at the start of a frame, and it stays
// when nothing happens to that finger.
void InputSystem::FeedTouch(TouchPhase phase, int fingerId, Vec2 position) {
  if (phase == TouchPhase::Stationary) return;
  Event e{Event::Type::Touch};
  e.phase = phase;
  e.id = fingerId;
  e.position = position;
  queue_.push_back(e);
}

// Deltas are summed, so one NaN would spoil the whole frame's look. The event is dropped as a
// whole, even if just one part is bad.
void InputSystem::FeedLookDelta(Vec2 delta) {
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  Event e{Event::Type::LookDelta};
  e.position = delta;
  queue_.push_back(e);
}

// A stick position persists until the next event. Each part is handled alone: a bad x becomes 0
// while y keeps its value.
void InputSystem::FeedLookStick(Vec2 value) {
  Event e{Event::Type::LookStick};
  e.position = Vec2(std::isfinite(value.x) ? Clamp(value.x, -1.0f, 1.0f) : 0.0f,
                    std::isfinite(value.y) ? Clamp(value.y, -1.0f, 1.0f) : 0.0f);
  queue_.push_back(e);
}

void InputSystem::FeedPadButton(PadButton button, bool down) {
  if (button >= PadButton::Count) return;
  Event e{Event::Type::PadButton};
  e.id = static_cast<int>(button);
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::FeedTrigger(Trigger trigger, float value) {
  if (trigger >= Trigger::Count) return;
  Event e{Event::Type::Trigger};
  e.id = static_cast<int>(trigger);
  // Triggers have no negative side, so the range is 0 to 1 and not -1 to 1.
  e.value = std::isfinite(value) ? Clamp(value, 0.0f, 1.0f) : 0.0f;
  queue_.push_back(e);
}

void InputSystem::FeedScroll(Vec2 delta) {
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  Event e{Event::Type::Scroll};
  e.position = delta;
  queue_.push_back(e);
}

float InputSystem::GetAxisAnalog(Axis axis) const {
  size_t i = static_cast<size_t>(axis);
  return i < analogAxis_.size() ? analogAxis_[i] : 0.0f;
}

// The larger push wins and the keys win a tie: ramped keys at 0.4 against a stick at -0.7 give
// -0.7.
float InputSystem::GetAxis(Axis axis) const {
  size_t i = static_cast<size_t>(axis);
  if (i >= keyAxis_.size()) return 0.0f;
  return std::fabs(analogAxis_[i]) > std::fabs(keyAxis_[i]) ? analogAxis_[i] : keyAxis_[i];
}

// Skips the ramp and reads the held keys directly, for exactly -1, 0 or 1. Unlike in GetAxis, any
// nonzero stick value takes precedence, however small: 0.1 on the stick with D held gives 0.1.
float InputSystem::GetAxisRaw(Axis axis) const {
  size_t i = static_cast<size_t>(axis);
  if (i >= keyAxis_.size()) return 0.0f;
  if (analogAxis_[i] != 0.0f) return analogAxis_[i];
  bool pos =
      axis == Axis::Horizontal ? GetKey(Key::D) || GetKey(Key::Right) : GetKey(Key::W) || GetKey(Key::Up);
  bool neg =
      axis == Axis::Horizontal ? GetKey(Key::A) || GetKey(Key::Left) : GetKey(Key::S) || GetKey(Key::Down);
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

void InputSystem::Input() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  pointerEvents_.clear();
  lookDelta_ = Vec2(0.0f);
  scroll_ = Vec2(0.0f);
  // An ended touch stays listed for one frame so that game code can see its end; it is removed
  // before the new events are applied.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  // Events fed while applying (a device callback) wait for the next frame.
  std::swap(queue_, applying_);
  for (const Event& e : applying_) Apply(e);
  // Emptied so that the next swap gives the Feed functions a clean queue; otherwise these events
  // would be applied again.
  applying_.clear();
  // Comes after the events so that a key pressed this frame already moves its axis.
  UpdateAxes(Time::unscaledDeltaTime);
  // A stick held still sends no new events, so its turn is computed each frame from the stored
  // position. It is also kept apart from lookDelta_ because ActionMap needs to subtract it.
  lookStickDelta_ = lookStick_ * (kLookStickSpeed * Time::unscaledDeltaTime);
  lookDelta_ += lookStickDelta_;
}

void InputSystem::Apply(const Event& e) {
  switch (e.type) {
    case Event::Type::Key: {
      size_t i = Index(e.key);
      // Only a change of state sets a flag, so repeated downs of a held key give no second press.
      // A tap inside one frame sets both down_ and up_ while held_ ends false, which is how
      // ActionMap still notices it.
      if (e.down && !held_[i]) down_[i] = true;
      if (!e.down && held_[i]) up_[i] = true;
      held_[i] = e.down;
      break;
    }
    case Event::Type::Axis: analogAxis_[static_cast<size_t>(e.axis)] = e.value; break;
    case Event::Type::LookDelta: lookDelta_ += e.position; break;
    case Event::Type::LookStick: lookStick_ = e.position; break;
    case Event::Type::PadButton: {
      size_t i = static_cast<size_t>(e.id);
      if (e.down && !padHeld_[i]) padDown_[i] = true;
      if (!e.down && padHeld_[i]) padUp_[i] = true;
      padHeld_[i] = e.down;
      break;
    }
    case Event::Type::Trigger: trigger_[static_cast<size_t>(e.id)] = e.value; break;
    case Event::Type::Scroll: scroll_ += e.position; break;
    case Event::Type::MouseMove:
      mouse_ = e.position;
      // Mouse pointer events carry id -1 and follow the left button only; moves without it update
      // the position and nothing else.
      if (mouseHeld_[0]) pointerEvents_.push_back({PointerEvent::Kind::Move, -1, e.position});
      break;
    case Event::Type::MouseButton: {
      size_t b = static_cast<size_t>(e.id);
      if (e.down && !mouseHeld_[b]) {
        mouseDown_[b] = true;
        // Uses the last position applied, so a move has to be fed before the press for the press
        // to land at the new place.
        if (b == 0) pointerEvents_.push_back({PointerEvent::Kind::Down, -1, mouse_});
      }
      if (!e.down && mouseHeld_[b]) {
        mouseUp_[b] = true;
        if (b == 0) pointerEvents_.push_back({PointerEvent::Kind::Up, -1, mouse_});
      }
      mouseHeld_[b] = e.down;
      break;
    }
    case Event::Type::Touch: {
      auto it =
          std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
      if (e.phase == TouchPhase::Began) {
        if (it != touches_.end() && it->phase != TouchPhase::Ended) break;  // already down
        // The finger ended earlier in this same frame and is down again. Its old entry goes,
        // keeping one entry per finger id, while the Up already recorded stays in pointerEvents_
        // ahead of the new Down.
        if (it != touches_.end()) touches_.erase(it);
        touches_.push_back(Touch{e.id, e.position, Vec2(0.0f), TouchPhase::Began});
        pointerEvents_.push_back({PointerEvent::Kind::Down, e.id, e.position});
      } else if (it != touches_.end() && it->phase != TouchPhase::Ended) {
        // Several moves in one frame add up: from x = 10 to 12 to 15 gives 2 + 3 = 5. The delta
        // has to be taken before the position is overwritten. Events for a finger that is not down
        // never get here.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Ended) {
          it->phase = TouchPhase::Ended;
          pointerEvents_.push_back({PointerEvent::Kind::Up, e.id, e.position});
        } else {
          // A touch that begins and moves in one frame keeps Began, or code polling the phase
          // would miss the start; the movement still shows in deltaPosition.
          if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
          pointerEvents_.push_back({PointerEvent::Kind::Move, e.id, e.position});
        }
      }
      break;
    }
  }
}

// Moves each key axis toward -1, 0 or 1 according to the held keys; opposite keys together aim for
// 0.
void InputSystem::UpdateAxes(float dt) {
  for (size_t i = 0; i < keyAxis_.size(); ++i) {
    float target = 0.0f;
    if (static_cast<Axis>(i) == Axis::Horizontal)
      target = (GetKey(Key::D) || GetKey(Key::Right) ? 1.0f : 0.0f) -
               (GetKey(Key::A) || GetKey(Key::Left) ? 1.0f : 0.0f);
    else
      target = (GetKey(Key::W) || GetKey(Key::Up) ? 1.0f : 0.0f) -
               (GetKey(Key::S) || GetKey(Key::Down) ? 1.0f : 0.0f);
    float& v = keyAxis_[i];
    // Pressing the opposite way starts from 0 rather than ramping through it.
    if (target != 0.0f && v * target < 0.0f) v = 0.0f;
    // The value moves by at most kAxisRamp * dt and stops at the target. With a step of 0.1,
    // pressing D while v is -0.5 first resets it to 0 and then gives 0.1 in the same frame.
    v = MoveTowards(v, target, kAxisRamp * dt);
  }
}

InputSystem& InstallInput(Engine& engine) {
  if (InputSystem* existing = engine.GetSystem<InputSystem>()) return *existing;
  return engine.AddSystem<InputSystem>(SystemOrder::kInput);
}

namespace {
const InputSystem* In() { return InputSystem::Current(); }
// touches() returns a reference, so the empty list has to outlive the call; a static one does.
const std::vector<Touch>& NoTouches() {
  static const std::vector<Touch> none;
  return none;
}
}  // namespace

bool Input::GetKey(Key key) { return In() && In()->GetKey(key); }
bool Input::GetKeyDown(Key key) { return In() && In()->GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return In() && In()->GetKeyUp(key); }
float Input::GetAxis(Axis axis) { return In() ? In()->GetAxis(axis) : 0.0f; }
float Input::GetAxisRaw(Axis axis) { return In() ? In()->GetAxisRaw(axis) : 0.0f; }
// `a` is read only after AxisFromName has set it; an unknown name reads as 0, like an axis at
// rest.
float Input::GetAxis(std::string_view name) {
  Axis a;
  return AxisFromName(name, a) ? GetAxis(a) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  Axis a;
  return AxisFromName(name, a) ? GetAxisRaw(a) : 0.0f;
}
Vec2 Input::mousePosition() { return In() ? In()->mousePosition() : Vec2(0.0f); }
bool Input::GetMouseButton(int b) { return In() && In()->GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return In() && In()->GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return In() && In()->GetMouseButtonUp(b); }
int Input::touchCount() { return static_cast<int>(touches().size()); }
// Returns a copy, and a default Touch for an index out of range, so a caller that must tell the
// two apart checks touchCount() first.
Touch Input::GetTouch(int index) {
  const auto& t = touches();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return In() ? In()->touches() : NoTouches(); }
Vec2 Input::lookDelta() { return In() ? In()->lookDelta() : Vec2(0.0f); }
bool Input::GetPadButton(PadButton b) { return In() && In()->GetPadButton(b); }
bool Input::GetPadButtonDown(PadButton b) { return In() && In()->GetPadButtonDown(b); }
float Input::GetTrigger(Trigger t) { return In() ? In()->GetTrigger(t) : 0.0f; }
Vec2 Input::scrollDelta() { return In() ? In()->scrollDelta() : Vec2(0.0f); }
bool Input::pointerCaptured() { return In() && In()->pointerCaptured(); }

}  // namespace dw
