/*
 * Maps layer indexes to names in one process-wide table and builds masks from those names. The
 * table is created on first use with two names set, and SetLayerNames replaces it whole. An empty
 * entry means that the layer has no name.
 */
#include "platform/core/layers.h"

#include <array>

#include "platform/core/log.h"

namespace dw {
namespace {
std::array<std::string, kLayerCount> DefaultNames() {
  std::array<std::string, kLayerCount> names;
  names[0] = "Default";
  names[kIgnoreRaycastLayer] = "Ignore Raycast";
  return names;
}
std::array<std::string, kLayerCount>& Names() {
  static std::array<std::string, kLayerCount> names = DefaultNames();
  return names;
}

template <class Range>
LayerMask MaskOf(const Range& names) {
  LayerMask mask;
  for (const auto& name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) {
      Log("LayerMask: there is no layer named \"{}\"", std::string_view(name));
      continue;
    }
    // Shifting an unsigned 1 lets layer 31 reach the sign bit. Layers 0 and 2 together give 1 | 4
    // = 5.
    mask.value = static_cast<int32_t>(static_cast<uint32_t>(mask.value) | (1u << layer));
  }
  return mask;
}
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
LayerMask LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

Result<void> SetLayerNames(const std::vector<std::string>& names) {
  if (names.size() > static_cast<size_t>(kLayerCount))
    return Error{fmt::format("layers: {} names given, at most {} layers exist", names.size(), kLayerCount)};
  // All names are checked before the table is touched, so an error leaves the old ones in place.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    for (size_t k = 0; k < i; ++k)
      if (names[k] == names[i])
        return Error{fmt::format("layers: \"{}\" names both layer {} and layer {}", names[i], k, i)};
  }
  auto& table = Names();
  // Layers past the end of the list lose their names, the defaults included.
  for (size_t i = 0; i < table.size(); ++i) table[i] = i < names.size() ? names[i] : std::string();
  return {};
}

int NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  const auto& table = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (table[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerToName(int layer) {
  static const std::string kNone;
  if (layer < 0 || layer >= kLayerCount) return kNone;
  return Names()[static_cast<size_t>(layer)];
}

}  // namespace dw
