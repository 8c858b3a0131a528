#pragma once
// NavigationSettings: the project-wide agent size the navigation meshes are baked for, and the
// voxel size of the bake. They come from content/navigation.json when the content has one:
//
//   { "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "agentSlope": 45 }
//
// Keys not written keep their defaults; a file with an unknown key or a value out of range
// is refused as a whole, with every problem reported as file:line:column: path: message.

#include <string>

#include "platform/core/result.h"

namespace dw {

struct NavigationSettings {
  /// Clearance kept from walls and obstacles, in units (> 0).
  float agentRadius = 0.5f;
  /// Free height an agent needs above the floor, in units (> 0).
  float agentHeight = 2.0f;
  /// Highest step an agent walks up, in units (>= 0).
  float agentClimb = 0.4f;
  /// Steepest walkable slope, in degrees (0..89).
  float agentSlope = 45.0f;
  /// Horizontal voxel size of the bake, in units (0.01..2); smaller follows walls closer and
  /// bakes slower.
  float cellSize = 0.2f;
  /// Vertical voxel size of the bake, in units (0.01..1).
  float cellHeight = 0.1f;
  /// Walkable islands smaller than this many square units are left out (>= 0).
  float minRegionArea = 2.0f;

  template <class V>
  void Fields(V& v) {
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("agentClimb", agentClimb);
    v("agentSlope", agentSlope);
    v("cellSize", cellSize);
    v("cellHeight", cellHeight);
    v("minRegionArea", minRegionArea);
  }

  /// Every value out of its range, one per line ("agentRadius must be > 0, found -1"); empty
  /// when all are fine.
  std::string Problems() const;
};

/// Reads settings from the JSON text of `fileName` (named in messages).
Result<NavigationSettings> ParseNavigationSettings(const std::string& fileName, const std::string& text);
/// Reads the settings file at `path`; a missing file yields the defaults.
Result<NavigationSettings> LoadNavigationSettings(const std::string& path);

}  // namespace dw
