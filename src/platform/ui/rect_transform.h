#pragma once
// RectTransform: the transform of a UI element. It places a rectangle inside its parent's
// rectangle by anchors (fractions of the parent's rect), a pivot (fraction of its own rect), an
// anchored position (pivot offset from the anchor point) and a size delta (added to the span of
// the anchors). Units are canvas units: the canvas maps them to screen pixels.
//
// The anchored position is the layout's truth: when the parent's rect changes (a window resize,
// a stretched parent) the element keeps its anchored position and its local position follows.
// Moving the element through the plain Transform setters (tweens do) moves the anchored position
// by the same amount.

#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"

namespace dw {

class Canvas;

class RectTransform : public Transform {
  DW_COMPONENT(RectTransform, Transform)
 public:
  RectTransform() = default;
  /// Copies the layout values; the copy takes its place when it first becomes active.
  RectTransform(const RectTransform& o)
      : Transform(o),
        anchorMin_(o.anchorMin_),
        anchorMax_(o.anchorMax_),
        anchoredPosition_(o.anchoredPosition_),
        sizeDelta_(o.sizeDelta_),
        pivot_(o.pivot_) {}

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  /// The pivot's offset from the anchor reference point, in canvas units.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  /// The rect's size minus the span of the anchors (equals the size when both anchors meet).
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  /// Sets the size delta so that the rect gets `size` with the current anchors and parent.
  void SetSize(Vec2 size);

  /// Size of the rect in canvas units (the anchors' span of the parent's rect plus sizeDelta).
  Vec2 size() const;
  /// The rect in this element's own space: the pivot is the origin.
  UiRect rect() const;

  /// The root canvas this element is drawn by, or null when there is none.
  Canvas* rootCanvas() const;
  /// Maps this element's own space (canvas units) to screen pixels; identity without a canvas.
  Mat4 screenMatrix() const;
  /// Screen positions of the corners: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;
  /// Axis-aligned bounds of the rect in screen pixels.
  UiRect screenRect() const;
  /// Screen position of the rect's centre.
  Vec2 screenCenter() const;
  /// Converts a screen point to this element's own space; false when the element is collapsed
  /// (a zero scale) and the point has no image.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  /// Re-applies anchored positions to this element and everything below it (the setters of
  /// anchors, pivot and size do it themselves; the UI re-applies only what was marked dirty).
  void ApplyLayoutTree();
  /// Marks this element and everything below it for the next layout pass: a move or scale
  /// through the plain Transform setters, an activation or a canvas resize does it.
  void MarkLayoutDirty();
  /// Lays out the dirty parts of this tree and clears their marks; a clean tree costs one check.
  void UpdateDirtyLayout();
  /// True while this element, or something below it, waits for the next layout pass.
  bool isLayoutDirty() const { return layoutDirty_ || childLayoutDirty_; }
  /// How many times the layout has placed this element (a steady frame places nothing).
  uint64_t layoutCount() const { return layoutCount_; }

  template <class V>
  void Fields(V& v) {
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("anchoredPosition", anchoredPosition_);
    v("sizeDelta", sizeDelta_);
    v("pivot", pivot_);
  }

 protected:
  void OnEnable() override;
  void OnPoseChanged() override;

 private:
  friend class Canvas;
  Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const;
  void ParentRect(Vec2& size, Vec2& pivot) const;
  void ApplyOwn(Vec2 parentSize, Vec2 parentPivot);
  static void ApplyBelow(Transform* t, Vec2 size, Vec2 pivot);
  static void UpdateBelow(Transform* t, Vec2 size, Vec2 pivot);
  static void BumpLayoutEpoch();

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f};
  Vec2 pivot_{0.5f};
  // The local position the layout wrote last; a different one was written by someone else.
  Vec2 applied_{0.0f};
  Vec3 appliedScale_{1.0f};
  uint64_t layoutCount_ = 0;
  bool layoutApplied_ = false;
  // This rect needs placing (and everything below it); something below it does.
  bool layoutDirty_ = false;
  bool childLayoutDirty_ = false;
  // The parent the layout last placed this rect in.
  Transform* layoutParent_ = nullptr;
  // size() as of layout epoch sizeEpoch_ (0: never).
  mutable Vec2 size_{0.0f};
  mutable uint64_t sizeEpoch_ = 0;
};

/// `t` as a RectTransform, or null (cheaper than dynamic_cast on the per-frame paths).
inline RectTransform* AsRect(Transform* t) {
  return t && t->GetType().IsA(RectTransform::StaticType()) ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRect(const Transform* t) {
  return t && t->GetType().IsA(RectTransform::StaticType()) ? static_cast<const RectTransform*>(t) : nullptr;
}

/// The RectTransform of `object`, replacing its plain Transform when it has none.
RectTransform* EnsureRectTransform(SceneObject* object);

}  // namespace dw
