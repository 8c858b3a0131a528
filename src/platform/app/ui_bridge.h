#pragma once
// Hands this frame's pointer events, arrow keys and Enter from the input state to the UI's event
// system, between the input step and the UI's own routing. The arrows move the focus only while
// the action map is not in play (ActionMap::gameplay()); in play they walk.

#include "platform/core/engine_system.h"

namespace dw {

class Engine;
class EventSystem;
class InputSystem;

class UiInputBridge : public EngineSystem {
 public:
  UiInputBridge(InputSystem& input, EventSystem& ui) : input_(input), ui_(ui) {}
  void Input() override;

 private:
  InputSystem& input_;
  EventSystem& ui_;
};

/// Adds the UI event system (after the bridge) and the bridge, once; returns the event system.
EventSystem& InstallUi(Engine& engine);

}  // namespace dw
