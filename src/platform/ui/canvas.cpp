/*
 * Fits a canvas to the screen and keeps its rect in step with the window. ComputeScale turns the
 * screen size into a scale, and Drive writes that scale and the matching size into the canvas's
 * RectTransform. Enabling registers the canvas with the EventSystem, which also supplies the
 * screen size, then drives it and lays out its tree.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace dw {

float Canvas::ComputeScale(Vec2 screen, Vec2 reference, float match, CanvasScaleMode mode) {
  if (mode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
  // Keeps zero and negative sizes away from the division and the logarithm, and leaves a positive
  // scale for Drive to divide by.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  // Blending in log space keeps a window twice as wide and half as high at scale 1 for match 0.5.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  // For a 3840x1080 screen and a 1920x1080 reference, lw is 1 and lh is 0: match 0 gives 2, match
  // 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(LerpUnclamped(lw, lh, Clamp01(match)));
}

EventSystem* Canvas::system() const {
  // Only a found system is cached; a failed lookup is tried again on the next call.
  if (!system_)
    if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<EventSystem>();
  return system_;
}

Vec2 Canvas::screenSize() const {
  EventSystem* s = system();
  // Without a system the reference size stands in for the screen, which makes the scale 1.
  return s ? s->screenSize() : referenceResolution;
}

float Canvas::scaleFactor() const {
  return ComputeScale(screenSize(), referenceResolution, matchWidthOrHeight, scaleMode);
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent so the canvas does not find itself. A canvas under ordinary objects is
  // still a root, which is why other methods test for a parent separately.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponentOfType(Canvas::StaticType())) return false;
  return true;
}

Mat4 Canvas::screenFromWorld() const {
  if (!transform()->parent()) return Mat4(1.0f);  // a root canvas is driven onto the screen
  Vec2 screen = screenSize();
  float s = scaleFactor();
  // Applied right to left: world to canvas units, then scale, then shift to the screen's centre.
  // At scale 2 on 3840x2160, canvas point (100, 50) lands on pixel (2120, 1180).
  Mat4 onScreen = glm::scale(glm::translate(Mat4(1.0f), Vec3(screen * 0.5f, 0.0f)), Vec3(s, s, 1.0f));
  return onScreen * glm::inverse(transform()->localToWorldMatrix());
}

void Canvas::Drive() {
  if (!isRootCanvas()) return;
  RectTransform* rt = EnsureRectTransform(gameObject());
  Vec2 screen = screenSize();
  float s = scaleFactor();
  // A root canvas below a parent keeps its own position, rotation and scale; only its rect is set
  // further down.
  if (!transform()->parent()) {
    Vec3 pos(screen * 0.5f, 0.0f);
    Vec3 scale(s, s, 1.0f);
    if (rt->localPosition() != pos || rt->localScale() != scale ||
        rt->localRotation() != Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
      rt->SetLocalPositionAndRotation(pos, Quat(1.0f, 0.0f, 0.0f, 0.0f));
      rt->SetLocalScale(scale);
    }
  }
  // Size in canvas units, so that size times scale covers the screen: 3840x2160 at scale 2 gives
  // 1920x1080.
  Vec2 size = screen / s;
  // A new screen size or scale changes the rect every element is placed in.
  if (rt->anchorMin_ != Vec2(0.0f) || rt->anchorMax_ != Vec2(0.0f) || rt->pivot_ != Vec2(0.5f) ||
      rt->sizeDelta_ != size || !rt->layoutApplied_) {
    rt->anchorMin_ = rt->anchorMax_ = Vec2(0.0f);
    rt->pivot_ = Vec2(0.5f);
    rt->sizeDelta_ = size;
    RectTransform::BumpLayoutEpoch();
    rt->MarkLayoutDirty();
  }
  Vec2 ps, pp;
  rt->ParentRect(ps, pp);
  // Works backwards from the position to the anchored value, so it must come after the position
  // and anchors are set.
  rt->anchoredPosition_ = Vec2(rt->localPosition()) - rt->AnchorReference(ps, pp);
  rt->applied_ = Vec2(rt->localPosition());
  rt->appliedScale_ = rt->localScale();
  rt->layoutApplied_ = true;
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
  if (EventSystem* s = system()) s->AddCanvas(this);
  Drive();
  // Runs after Drive so the tree is laid out against the new size.
  if (auto* rt = AsRect(transform())) rt->ApplyLayoutTree();
}

void Canvas::OnDisable() {
  if (EventSystem* s = system()) s->RemoveCanvas(this);
}

}  // namespace dw
