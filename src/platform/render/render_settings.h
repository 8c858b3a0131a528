#pragma once
// RenderSettings: the scene's ambient light and fog. Put one on an object of each scene; the one
// enabled last wins, and without one the defaults below apply.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

enum class FogMode { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

class RenderSettings : public Component {
  DW_COMPONENT(RenderSettings, Component)
 public:
  Color ambientLight{0.06f, 0.06f, 0.08f, 1.0f};
  bool fog = false;
  Color fogColor{0.02f, 0.02f, 0.03f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  /// Density of the exponential modes.
  float fogDensity = 0.03f;
  /// Start and end distances of the linear mode.
  float fogStartDistance = 5.0f;
  float fogEndDistance = 60.0f;

  template <class V>
  void Fields(V& v) {
    v("ambientLight", ambientLight);
    v("fog", fog);
    v("fogColor", fogColor);
    v("fogMode", fogMode);
    v("fogDensity", fogDensity);
    v("fogStartDistance", fogStartDistance);
    v("fogEndDistance", fogEndDistance);
  }

  /// The settings in force: the enabled component activated last, else the defaults.
  static const RenderSettings& Current();

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
  uint64_t activation = 0;
};

}  // namespace dw
