/*
 * Replays the frame's pointer events and key presses into the UI event system, and tells that
 * system which world object lies under a screen point. InstallUi wires the parts together: the
 * event system is added first because the bridge takes a reference to it and registers itself as
 * its raycaster on construction.
 */
#include "platform/app/ui_bridge.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace dw {

void UiInputBridge::Input() {
  for (const PointerEvent& e : input_.pointerEvents()) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: ui_.PointerDown(e.pointerId, e.position); break;
      case PointerEvent::Kind::Move: ui_.PointerMove(e.pointerId, e.position); break;
      case PointerEvent::Kind::Up: ui_.PointerUp(e.pointerId, e.position); break;
    }
  }
  // While the game is played the arrows walk; they move the focus only in menus and popups.
  const ActionMap* actions = ActionMap::Current();
  // No current action map counts as a menu, so the arrows navigate then too. Enter stands outside
  // this test and submits in either state.
  if (!actions || !actions->gameplay()) {
    if (input_.GetKeyDown(Key::Left)) ui_.Navigate(NavDirection::Left);
    if (input_.GetKeyDown(Key::Right)) ui_.Navigate(NavDirection::Right);
    if (input_.GetKeyDown(Key::Up)) ui_.Navigate(NavDirection::Up);
    if (input_.GetKeyDown(Key::Down)) ui_.Navigate(NavDirection::Down);
  }
  if (input_.GetKeyDown(Key::Enter)) ui_.Submit();
}

SceneObject* UiInputBridge::RaycastWorld(Vec2 screen, Vec2 screenSize) {
  const Camera* camera = Camera::main();
  if (!camera) return nullptr;
  RaycastHit hit;
  if (!Physics::Raycast(camera->transform()->position(),
                        camera->ScreenPointToRayDirection(screen, screenSize), hit, kWorldRayDistance))
    return nullptr;
  return hit.collider ? hit.collider->gameObject() : nullptr;
}

EventSystem& InstallUi(Engine& engine) {
  // An event system already present ends the call, so a repeat adds neither a second bridge nor an
  // input system.
  if (EventSystem* existing = engine.GetSystem<EventSystem>()) return *existing;
  EventSystem& ui = engine.AddSystem<EventSystem>(SystemOrder::kEventSystem);
  InputSystem* input = engine.GetSystem<InputSystem>();
  // The bridge stores a reference to the input system, so one must exist before it is built.
  if (!input) input = &InstallInput(engine);
  engine.AddSystem<UiInputBridge>(SystemOrder::kUiInputBridge, *input, ui);
  return ui;
}

}  // namespace dw
