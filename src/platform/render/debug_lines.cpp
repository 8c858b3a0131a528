/*
 * Turns boxes and spheres into plain segments through Add, so readers of lines() meet only lines.
 */
#include "platform/render/debug_lines.h"

#include <cmath>

namespace dw {

void DebugLines::Box(Vec3 c, Vec3 h, Quat q, Color color) {
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks one axis's sign: i = 5 is +x, -y, +z. An edge joins corners whose
    // numbers differ in one bit.
    Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    corners[i] = c + q * local;
  }
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) Add(corners[e[0]], corners[e[1]], color);
}

void DebugLines::Sphere(Vec3 c, float r, Color color, int segments) {
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 prev{};
    // The first point only seeds prev, so 16 segments take 17 points.
    for (int i = 0; i <= segments; ++i) {
      float a = 6.2831853f * i / segments;
      float s = std::sin(a) * r, k = std::cos(a) * r;
      Vec3 p = axis == 0 ? Vec3{0, s, k} : axis == 1 ? Vec3{s, 0, k} : Vec3{s, k, 0};
      if (i > 0) Add(c + prev, c + p, color);
      prev = p;
    }
  }
}

}  // namespace dw
