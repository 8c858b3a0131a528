#pragma once
// Light: a directional, point or spot light. Its direction is its object's forward axis; its
// position is the object's position. Intensity multiplies the colour.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
  DW_COMPONENT(Light, Component)
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  /// Reach of point and spot lights in units; nothing beyond it is lit.
  float range = 10.0f;
  /// Full cone angle of a spot light in degrees.
  float spotAngle = 30.0f;

  template <class V>
  void Fields(V& v) {
    // "type" already names the component in scene files.
    v("lightType", type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("spotAngle", spotAngle);
  }

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
};

}  // namespace dw
