#pragma once
// Layers: every scene object sits on one of 32 layers (SceneObject::layer). Project data names
// them; queries take a mask of layers. Layer 2 ("Ignore Raycast") is left out of the default
// query mask whatever it is called.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace dw {

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;

/// A set of layers, one bit per layer (bit n = layer n). Scene files write it as a record
/// {"value": 256}.
struct LayerMask {
  int32_t value = 0;

  template <class V>
  void Fields(V& v) {
    v("value", value);
  }

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
  }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;

  /// Every layer.
  static constexpr LayerMask Everything() { return {-1}; }
  /// Every layer but "Ignore Raycast": what queries use when no mask is given.
  static constexpr LayerMask DefaultRaycastLayers() {
    return {static_cast<int32_t>(~(1u << kIgnoreRaycastLayer))};
  }
  /// The layers named; an unknown name writes a log line and adds nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static LayerMask GetMask(const std::vector<std::string>& names);
};

/// Replaces the layer names (index = layer; "" leaves a layer unnamed). More than 32 names, or
/// a name used twice, is refused with a message and the names stay as they were.
Result<void> SetLayerNames(const std::vector<std::string>& names);
/// The layer called `name`, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
/// The name of `layer`; "" for an unnamed layer or one outside 0..31.
const std::string& LayerToName(int layer);

}  // namespace dw
