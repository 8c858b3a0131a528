#pragma once
// Camera: a view of the scene drawn into a part of the window. The enabled camera whose object
// is tagged "MainCamera" is the main camera; the camera blender places it.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

class Camera : public Component {
  DW_COMPONENT(Camera, Component)
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 500.0f;
  /// Colour the view is cleared to.
  Color backgroundColor{0.02f, 0.02f, 0.03f, 1.0f};
  /// Cameras draw in increasing depth; later ones draw over earlier ones.
  float depth = 0.0f;
  /// Part of the window, as (x, y, width, height) in 0..1 from the lower left.
  Vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};

  template <class V>
  void Fields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("viewportRect", viewportRect);
  }

  /// The enabled, active camera tagged "MainCamera" (the first enabled when several are), or null.
  static Camera* main();

  /// World-to-view matrix in OpenGL's convention (looking down -Z, right-handed).
  Mat4 ViewMatrix() const;
  /// Perspective projection for a window of this aspect ratio (width / height).
  Mat4 ProjectionMatrix(float aspect) const;
  /// The unit world direction from the camera through `screen` (pixels, origin bottom-left) of a
  /// window `screenSize` pixels large, within the camera's viewportRect.
  Vec3 ScreenPointToRayDirection(Vec2 screen, Vec2 screenSize) const;

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
};

}  // namespace dw
