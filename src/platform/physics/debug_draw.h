#pragma once
// PhysicsDebugDraw: where the physics world draws collider outlines, contact points and recent
// rays when asked (the windowed build shows them on a key). Rays are recorded only while the
// world's ray recording is on.

#include "platform/core/debug_line_drawer.h"
#include "platform/math/math.h"

namespace dw {

using PhysicsDebugDraw = DebugLineDrawer;

/// Colours the world draws with, so an overlay can show a legend.
struct PhysicsDebugColors {
  static constexpr Color kStatic{0.6f, 0.6f, 0.6f, 1};
  static constexpr Color kTrigger{0.2f, 0.9f, 0.3f, 1};
  static constexpr Color kDynamic{1.0f, 0.6f, 0.1f, 1};
  static constexpr Color kKinematic{0.3f, 0.5f, 1.0f, 1};
  static constexpr Color kCharacter{0.1f, 0.9f, 0.9f, 1};
  static constexpr Color kSleeping{0.4f, 0.3f, 0.2f, 1};
  static constexpr Color kContact{1.0f, 0.1f, 0.1f, 1};
  static constexpr Color kRayMiss{1.0f, 1.0f, 0.2f, 1};
  static constexpr Color kRayHit{1.0f, 0.2f, 1.0f, 1};
};

}  // namespace dw
