#pragma once
// FindNavPath: a one-off path on the live navigation meshes, for code that steers something
// else than an agent (the scenario bot). The corners run from `from` to `to`, both included.

#include <vector>

#include "platform/math/math.h"

namespace dw {

class NavigationSystem;

enum class NavPathResult {
  /// `corners` holds the path.
  Found,
  /// No live mesh lies under `from`.
  NoMesh,
  /// `to` is off the mesh or on a part `from` cannot reach.
  NoPath,
};

/// Plans a path on the live mesh nearest to `from`; `corners` is cleared first and keeps its
/// capacity, so a caller that reserves it plans without allocating.
NavPathResult FindNavPath(const NavigationSystem& nav, Vec3 from, Vec3 to, std::vector<Vec3>& corners);

}  // namespace dw
