/*
 * Translates SDL events into feeds for the InputSystem. HandleEvent is the entry point: it starts
 * the controllers and applies pointer capture when due, then sends the event to helpers that turn
 * scancodes, window coordinates, finger ids, sticks and buttons into the game's terms. The pixel
 * conversions use a cached window size, so mouse and finger events refresh it before converting a
 * position. Finger and pad records live on between events, which keeps finger ids stable and lets
 * a pad that disappears have its held inputs released.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dw {

// The range checks rely on SDL numbering the letters, 1 to 9 and F1 to F12 consecutively, and on
// Key declaring them in the same order. When the result is false, out is left untouched.
bool KeyForScancode(int scancode, Key& out) {
  // Letters by position, so the movement keys stay under the hand on any keyboard layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    out = static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    return true;
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    out = static_cast<Key>(static_cast<int>(Key::Alpha1) + (scancode - SDL_SCANCODE_1));
    return true;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    out = static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    return true;
  }
  switch (scancode) {
    // SDL places 0 after 9, while Key places Alpha0 before Alpha1, so zero cannot share the range
    // used for the other digits.
    case SDL_SCANCODE_0: out = Key::Alpha0; break;
    case SDL_SCANCODE_SPACE: out = Key::Space; break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: out = Key::Enter; break;
    case SDL_SCANCODE_ESCAPE: out = Key::Escape; break;
    case SDL_SCANCODE_TAB: out = Key::Tab; break;
    case SDL_SCANCODE_BACKSPACE: out = Key::Backspace; break;
    case SDL_SCANCODE_LEFT: out = Key::Left; break;
    case SDL_SCANCODE_RIGHT: out = Key::Right; break;
    case SDL_SCANCODE_UP: out = Key::Up; break;
    case SDL_SCANCODE_DOWN: out = Key::Down; break;
    case SDL_SCANCODE_LSHIFT: out = Key::LeftShift; break;
    case SDL_SCANCODE_RSHIFT: out = Key::RightShift; break;
    case SDL_SCANCODE_LCTRL: out = Key::LeftControl; break;
    case SDL_SCANCODE_RCTRL: out = Key::RightControl; break;
    case SDL_SCANCODE_LALT: out = Key::LeftAlt; break;
    case SDL_SCANCODE_RALT: out = Key::RightAlt; break;
    default: return false;
  }
  return true;
}

bool PadButtonForControllerButton(int button, PadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; break;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; break;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; break;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; break;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; break;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; break;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DPadUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DPadDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DPadLeft; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DPadRight; break;
    default: return false;
  }
  return true;
}

// OnButton asks this as well as PadButtonForControllerButton, so pressing A feeds both Key::Enter
// and PadButton::A.
bool KeyForControllerButton(int button, Key& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = Key::Enter; break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: out = Key::Escape; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Key::Left; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Key::Right; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Key::Up; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Key::Down; break;
    default: return false;
  }
  return true;
}

// Dividing by 32767 makes a full positive push exactly 1; the negative extreme, -32768, lands just
// below -1 and is clamped.
float StickValue(int raw) { return Clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

Vec2 ApplyDeadZone(Vec2 stick, float deadZone) {
  const float length = glm::length(stick);
  // A centred stick also returns here when the dead zone is 0, which avoids dividing by a zero
  // length below; a dead zone of 1 or more would make the other divisor zero or negative.
  if (!(length > deadZone) || deadZone >= 1.0f) return Vec2(0.0f);
  const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  return stick * (scaled / length);
}

SdlInput::SdlInput(InputSystem& input) : input_(input) {}

// Handles are closed before the subsystem they belong to is shut down. Pads known only from their
// events have a null handle and are skipped.
SdlInput::~SdlInput() {
  for (Pad& p : pads_)
    if (p.handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.handle));
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Negative sizes become 0, which PixelScale takes as unknown and answers with a scale of 1.
void SdlInput::SetWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixelWidth_ = std::max(pixelWidth, 0);
  pixelHeight_ = std::max(pixelHeight, 0);
}

// The outcome of the first attempt is remembered, so a failed start is neither retried nor logged
// again.
bool SdlInput::StartControllers() {
  if (controllersTried_) return controllersStarted_;
  controllersTried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log("input: no game controllers ({})", SDL_GetError());
    return false;
  }
  // Controllers already plugged in arrive as "added" events on the next poll.
  controllersStarted_ = true;
  return true;
}

int SdlInput::openControllers() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.handle; }));
}

// When the id is 0 or names no window, the last known size stays in force, including one given
// through SetWindowSize.
void SdlInput::RefreshSize(uint32_t windowId) {
  SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  if (!window) return;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  // With no usable drawable size, one window unit is taken as one pixel.
  if (pw <= 0 || ph <= 0) {
    pw = w;
    ph = h;
  }
  SetWindowSize(w, h, pw, ph);
}

// Window units and pixels differ on high-density displays: a window 800 units wide with 1600
// pixels gives a scale of 2. Each direction is worked out on its own.
Vec2 SdlInput::PixelScale() const {
  return Vec2(width_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(width_) : 1.0f,
              height_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(height_) : 1.0f);
}

Vec2 SdlInput::MouseToPixels(int x, int y) const {
  // SDL counts window coordinates from the top; the game counts pixels from the bottom.
  const Vec2 s = PixelScale();
  // In a window 600 units and 1200 pixels high, y = 100 from the top is 200 pixels down, so the
  // result is 1200 - 200 = 1000 from the bottom.
  return Vec2(static_cast<float>(x) * s.x, static_cast<float>(pixelHeight_) - static_cast<float>(y) * s.y);
}

// SDL gives finger positions as fractions of the window from its top left. In 1600 by 1200 pixels,
// (0.25, 0.25) becomes (400, 900); fractions outside 0..1 are held at the edge.
Vec2 SdlInput::NormalisedToPixels(float x, float y) const {
  return Vec2(Clamp(x, 0.0f, 1.0f) * static_cast<float>(pixelWidth_),
              (1.0f - Clamp(y, 0.0f, 1.0f)) * static_cast<float>(pixelHeight_));
}

// Drops repeated positions, so a click where the pointer already rests adds no second move event.
// mouseKnown_ lets the first position through even if it equals the initial (0, 0).
void SdlInput::MoveMouse(Vec2 position) {
  if (mouseKnown_ && position == mouse_) return;
  mouseKnown_ = true;
  mouse_ = position;
  input_.FeedMouseMove(position);
}

// A finger is identified by device and finger id together, as two touch devices may use the same
// finger id. A known finger keeps its id even when create is true; an unknown one gets -1 unless
// create is set. With ids 0 and 2 in use, a new finger gets 1.
int SdlInput::FingerId(int64_t touchId, int64_t sdlFingerId, bool create) {
  for (const Finger& f : fingers_)
    if (f.touchId == touchId && f.sdlFingerId == sdlFingerId) return f.id;
  if (!create) return -1;
  // The smallest id not in use, so ids stay small and are reused after release.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({touchId, sdlFingerId, id});
  return id;
}

void SdlInput::ReleaseFinger(int64_t touchId, int64_t sdlFingerId) {
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(),
                     [&](const Finger& f) { return f.touchId == touchId && f.sdlFingerId == sdlFingerId; }),
      fingers_.end());
}

// Adds a record for an unknown id, so events from a pad that was not opened here are still
// tracked, with a null handle. The reference points into pads_ and is valid only until a pad is
// added or removed.
SdlInput::Pad& SdlInput::PadFor(int32_t instanceId) {
  for (Pad& p : pads_)
    if (p.instanceId == instanceId) return p;
  pads_.push_back(Pad{instanceId});
  return pads_.back();
}

void SdlInput::OnControllerAdded(int deviceIndex) {
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) {
    Log("input: cannot open game controller {} ({})", deviceIndex, SDL_GetError());
    return;
  }
  // The device index serves only to open the controller; later events name it by this instance id.
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
  // The record may already exist without a handle, made by an earlier stick or button event; it
  // then takes this handle and keeps its state.
  Pad& pad = PadFor(id);
  if (pad.handle) {
    // Already open (an "added" event for a controller opened before): drop the extra reference.
    SDL_GameControllerClose(handle);
    return;
  }
  pad.handle = handle;
  const char* name = SDL_GameControllerName(handle);
  Log("input: game controller \"{}\" connected", name ? name : "unnamed");
}

// Everything the pad still holds is released before its record is erased, because the record is
// what tells which inputs those are. Unknown ids are ignored.
void SdlInput::OnControllerRemoved(int32_t instanceId) {
  auto it =
      std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instanceId == instanceId; });
  if (it == pads_.end()) return;
  // A controller pulled out mid-push must not leave the player walking or a key held.
  if (it->left != Vec2(0.0f)) {
    input_.FeedAxis(Axis::Horizontal, 0.0f);
    input_.FeedAxis(Axis::Vertical, 0.0f);
  }
  // A stick or trigger resting at exactly zero feeds nothing, so removing an idle pad does not
  // disturb values that another source has fed.
  if (it->right != Vec2(0.0f)) input_.FeedLookStick(Vec2(0.0f));
  if (it->leftTrigger > 0.0f) input_.FeedTrigger(Trigger::Left, 0.0f);
  if (it->rightTrigger > 0.0f) input_.FeedTrigger(Trigger::Right, 0.0f);
  // Goes through OnButton so that both the key and the pad button are released. The 32 matches the
  // bits in heldButtons.
  for (int b = 0; b < 32; ++b)
    if (it->heldButtons & (1u << b)) OnButton(*it, b, false);
  if (it->handle) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
    Log("input: game controller disconnected");
  }
  pads_.erase(it);
}

// Each event carries a single axis, but the dead zone needs the whole stick, so the raw x and y
// are kept in the pad and combined here.
void SdlInput::OnStick(Pad& pad, int axis, int raw) {
  const float v = StickValue(raw);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: pad.left.x = v; break;
    // Controllers count down as positive; the game's "Vertical" and looks count up.
    case SDL_CONTROLLER_AXIS_LEFTY: pad.left.y = -v; break;
    case SDL_CONTROLLER_AXIS_RIGHTX: pad.right.x = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: pad.right.y = -v; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      // Triggers rest at 0 and travel to 32767; they leave the axes and the look alone.
      const float travel = std::max(v, 0.0f);
      const bool left = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      (left ? pad.leftTrigger : pad.rightTrigger) = travel;
      input_.FeedTrigger(left ? Trigger::Left : Trigger::Right, travel);
      return;
    }
    default: return;
  }
  // Both axes are fed even though one moved, since either can change the other's result. With y at
  // 0.15 and x at 0 the stick is inside the dead zone; moving x to 0.3 brings the length to about
  // 0.34, and y now counts as about 0.08.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
    const Vec2 s = ApplyDeadZone(pad.left, kStickDeadZone);
    input_.FeedAxis(Axis::Horizontal, s.x);
    input_.FeedAxis(Axis::Vertical, s.y);
  } else {
    input_.FeedLookStick(ApplyDeadZone(pad.right, kStickDeadZone));
  }
}

// One bit per SDL button remembers what is held on this pad. A report that repeats the current
// state is dropped, so a press is fed once and a release only after a press. The range check keeps
// the shift within 32 bits.
void SdlInput::OnButton(Pad& pad, int button, bool down) {
  if (button < 0 || button >= 32) return;
  const uint32_t bit = 1u << button;
  if (down == ((pad.heldButtons & bit) != 0)) return;
  pad.heldButtons = down ? pad.heldButtons | bit : pad.heldButtons & ~bit;
  Key key;
  if (KeyForControllerButton(button, key)) input_.FeedKey(key, down);
  PadButton padButton;
  if (PadButtonForControllerButton(button, padButton)) input_.FeedPadButton(padButton, down);
}

void SdlInput::SyncPointerCapture() {
  const bool wanted = input_.pointerCaptured();
  // Before video is running captureApplied_ stays as it was, so the request is still pending and
  // is tried again on a later call.
  if (wanted == captureApplied_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) != 0) {
    Log("input: cannot {} the pointer ({})", wanted ? "hold" : "let go of", SDL_GetError());
  }
  // Recorded even when SDL refuses, so a failure is logged once per change of request and not on
  // every event.
  captureApplied_ = wanted;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  if (!controllersTried_ && SDL_WasInit(SDL_INIT_VIDEO)) StartControllers();
  SyncPointerCapture();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keyboard auto-repeat is dropped, so a held key feeds a single press.
      if (e.key.repeat) break;
      Key key;
      if (KeyForScancode(e.key.keysym.scancode, key)) input_.FeedKey(key, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION: {
      // Touch screens also move a pretend mouse; the fingers already count.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      RefreshSize(e.motion.windowID);
      MoveMouse(MouseToPixels(e.motion.x, e.motion.y));
      // Relative motion is fed even if MoveMouse dropped an unchanged position, so looking goes on
      // while the pointer cannot move any further. The y part is negated because SDL counts down
      // and looks count up.
      input_.FeedLookDelta(Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) *
                           PixelScale());
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = -1;
      if (e.button.button == SDL_BUTTON_LEFT) button = 0;
      else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
      else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
      // Other buttons stop here, before the window size or the mouse position is touched.
      if (button < 0) break;
      RefreshSize(e.button.windowID);
      // A click with no motion before it must still land where the pointer is.
      MoveMouse(MouseToPixels(e.button.x, e.button.y));
      input_.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL marks wheel events whose values run the opposite way, and multiplying by -1 turns them
      // back: a flipped y of 1 is fed as -1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input_.FeedScroll(Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers made up from the mouse: the mouse already counts.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      RefreshSize(e.tfinger.windowID);
      const Vec2 p = NormalisedToPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        input_.FeedTouch(TouchPhase::Began, FingerId(e.tfinger.touchId, e.tfinger.fingerId, true), p);
      } else {
        const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (id < 0) break;  // a finger that went down before we listened
        if (e.type == SDL_FINGERUP) {
          // The id is freed only after Ended has been fed with it; the next finger to go down may
          // then reuse it.
          input_.FeedTouch(TouchPhase::Ended, id, p);
          ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
        } else {
          input_.FeedTouch(TouchPhase::Moved, id, p);
        }
      }
      break;
    }
    case SDL_WINDOWEVENT: RefreshSize(e.window.windowID); break;
    // Here the event's "which" is a device index, while in the other controller events below it is
    // an instance id.
    case SDL_CONTROLLERDEVICEADDED:
      if (controllersStarted_) OnControllerAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: OnControllerRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: OnStick(PadFor(e.caxis.which), e.caxis.axis, e.caxis.value); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnButton(PadFor(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace dw
