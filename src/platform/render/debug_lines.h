#pragma once
// DebugLines: world-space lines for debug drawing (colliders, navigation paths, triggers),
// gathered each frame from the sources the app registers with the debug overlay and drawn over
// the view while the overlay is on. Sources cost nothing while it is off.

#include <vector>

#include "platform/math/math.h"

namespace dw {

class DebugLines {
 public:
  struct Line {
    Vec3 from;
    Vec3 to;
    Color color;
  };
  void Add(Vec3 from, Vec3 to, Color color) { lines_.push_back({from, to, color}); }
  /// The twelve edges of a box given by its centre, half sizes and rotation.
  void Box(Vec3 center, Vec3 halfExtents, Quat rotation, Color color);
  /// Three circles of a sphere.
  void Sphere(Vec3 center, float radius, Color color, int segments = 16);
  void Clear() { lines_.clear(); }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  std::vector<Line> lines_;
};

}  // namespace dw
