#pragma once
// NavDebugDraw: where the navigation system draws the baked meshes and the paths agents walk
// when asked (the windowed build shows them on a key). Nothing is drawn while no drawer is set.

#include "platform/core/debug_line_drawer.h"
#include "platform/math/math.h"

namespace dw {

using NavDebugDraw = DebugLineDrawer;

/// Colours the navigation system draws with, so an overlay can show a legend.
struct NavDebugColors {
  /// Outer edges of a mesh (walls, drops).
  static constexpr Color kMeshBorder{0.1f, 0.5f, 0.9f, 1};
  /// Edges shared by two polygons of a mesh.
  static constexpr Color kMeshInner{0.2f, 0.35f, 0.5f, 1};
  /// The straightened path ahead of an agent.
  static constexpr Color kPath{1.0f, 0.85f, 0.1f, 1};
  /// From the end of a path to a destination it cannot reach.
  static constexpr Color kUnreached{1.0f, 0.2f, 0.2f, 1};
};

}  // namespace dw
