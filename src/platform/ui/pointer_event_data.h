#pragma once
// PointerEventData: what a pointer hook receives. Positions are screen pixels with the origin at
// the bottom-left corner and y up. The mouse is pointer -1; touches have finger ids from 0 that
// stay the same while the finger is down.

#include "platform/core/ref.h"
#include "platform/math/math.h"

namespace dw {

class SceneObject;
class EventSystem;

struct PointerEventData {
  int pointerId = -1;
  /// Where the pointer is now.
  Vec2 position{0.0f};
  /// Movement since the previous event of this pointer.
  Vec2 delta{0.0f};
  /// Where the pointer went down.
  Vec2 pressPosition{0.0f};
  /// The topmost raycast target under the pointer now; over no UI, the world object the
  /// pointer points at (null over neither).
  Ref<SceneObject> pointerCurrentRaycast;
  /// The object that took the pointer-down (receives up and, on the same object, click).
  Ref<SceneObject> pointerPress;
  /// True while the pointer has moved since it went down.
  bool dragging = false;
  EventSystem* eventSystem = nullptr;
};

}  // namespace dw
