#pragma once
// Hands this frame's pointer events, arrow keys and Enter from the input state to the UI's event
// system, between the input step and the UI's own routing. The arrows move the focus only while
// the action map is not in play (ActionMap::gameplay()); in play they walk. It is also the UI's
// world raycaster: a pointer over no UI element points at the collider that a physics ray from
// the main camera through it meets first, and that collider's object takes the pointer hooks.

#include "platform/core/engine_system.h"
#include "platform/ui/event_system.h"

namespace dw {

class Engine;
class InputSystem;

class UiInputBridge : public EngineSystem, public WorldRaycaster {
 public:
  /// Longest reach of the pointer ray into the world, in units.
  static constexpr float kWorldRayDistance = 1000.0f;

  UiInputBridge(InputSystem& input, EventSystem& ui) : input_(input), ui_(ui) { ui_.SetWorldRaycaster(this); }
  void Input() override;
  /// The object of the first collider (triggers left out) on the main camera's ray through
  /// `screen`, on the default raycast layers; null without a main camera or a hit.
  SceneObject* RaycastWorld(Vec2 screen, Vec2 screenSize) override;

 private:
  InputSystem& input_;
  EventSystem& ui_;
};

/// Adds the UI event system (after the bridge) and the bridge, once; returns the event system.
EventSystem& InstallUi(Engine& engine);

}  // namespace dw
