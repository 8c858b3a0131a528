#pragma once
// Canvas: the root of a UI tree. It covers the whole screen and scales its tree from a reference
// resolution (1920x1080 by default) to the window: the scale follows the window's width, its
// height, or a blend of both (matchWidthOrHeight 0 = width, 1 = height). Overlay canvases are
// drawn over everything, in sort order; camera canvases are drawn by their camera at their plane
// distance, under the overlay canvases. A canvas inside another canvas's tree is laid out and
// drawn as part of that tree.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"

namespace dw {

class EventSystem;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
  DW_COMPONENT(Canvas, Component)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Higher sort orders are drawn later (on top) and take pointers first.
  int sortOrder = 0;
  /// The camera object that draws a camera canvas (its plane faces that camera).
  Ref<SceneObject> worldCamera;
  /// Distance of a camera canvas's plane from its camera, in units.
  float planeDistance = 100.0f;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  /// The screen size, in pixels, that the content was authored for.
  Vec2 referenceResolution{1920.0f, 1080.0f};
  /// 0 scales with the window's width, 1 with its height; values between blend the two.
  float matchWidthOrHeight = 0.5f;

  /// Screen pixels per canvas unit for a screen of `screen` pixels.
  static float ComputeScale(Vec2 screen, Vec2 reference, float match, CanvasScaleMode mode);
  /// Screen pixels per canvas unit now.
  float scaleFactor() const;
  /// The screen this canvas covers, in pixels.
  Vec2 screenSize() const;
  /// True when no ancestor carries a canvas (only root canvases are drawn on their own).
  bool isRootCanvas() const;
  /// Maps world positions of elements of this canvas's tree to screen pixels.
  Mat4 screenFromWorld() const;
  /// Sizes and scales this canvas's own rect to cover the screen.
  void Drive();

  template <class V>
  void Fields(V& v) {
    v("renderMode", renderMode);
    v("sortOrder", sortOrder);
    v("worldCamera", worldCamera);
    v("planeDistance", planeDistance);
    v("scaleMode", scaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  EventSystem* system() const;
  mutable EventSystem* system_ = nullptr;
};

}  // namespace dw
