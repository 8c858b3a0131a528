#pragma once
// DebugLineDrawer: where a subsystem draws its debug lines (physics outlines, navigation paths).
// The windowed build hands one to each subsystem while its debug overlay is on.

#include "platform/math/math.h"

namespace dw {

class DebugLineDrawer {
 public:
  virtual ~DebugLineDrawer() = default;
  /// One line segment in world space.
  virtual void DrawLine(Vec3 from, Vec3 to, Color color) = 0;
};

}  // namespace dw
