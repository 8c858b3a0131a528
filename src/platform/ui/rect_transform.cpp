/*
 * Places UI rects from their anchors, pivot, anchored position and size delta, and maps them to
 * screen pixels. Most setters store the value and lay out at once: ApplyOwn writes one element's
 * local position, then ApplyBelow hands the new size down the tree. Moves made through the plain
 * Transform setters arrive in OnPoseChanged, which turns them back into an anchored position and
 * marks the element; UpdateDirtyLayout later walks the marked branches. Sizes are worked out on
 * demand from the parent chain and cached against a global epoch that each placement advances.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace dw {
namespace {
// Bumped whenever anything that sizes a rect may have changed; cached sizes of an older epoch
// are computed again.
uint64_t gLayoutEpoch = 1;
}  // namespace

void RectTransform::BumpLayoutEpoch() { ++gLayoutEpoch; }

void RectTransform::SetAnchorMin(Vec2 v) {
  anchorMin_ = v;
  ApplyLayoutTree();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  anchorMax_ = v;
  ApplyLayoutTree();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayoutTree();
}
void RectTransform::SetPivot(Vec2 v) {
  pivot_ = v;
  ApplyLayoutTree();
}
// Places this element alone: a move changes no size, and the children's local positions are
// relative to this pivot.
void RectTransform::SetAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  Vec2 ps, pp;
  ParentRect(ps, pp);
  ApplyOwn(ps, pp);
}
void RectTransform::SetSizeDelta(Vec2 v) {
  sizeDelta_ = v;
  ApplyLayoutTree();
}
// Solves size() for the delta: with anchors 0 and 1 in a parent 200 wide, a size of 150 stores a
// delta of -50.
void RectTransform::SetSize(Vec2 s) {
  Vec2 ps, pp;
  ParentRect(ps, pp);
  SetSizeDelta(s - (anchorMax_ - anchorMin_) * ps);
}

void RectTransform::ParentRect(Vec2& size, Vec2& pivot) const {
  if (auto* p = AsRect(parent())) {
    size = p->size();
    pivot = p->pivot_;
  } else {
    // An empty parent rect makes the anchors contribute nothing, so size() equals sizeDelta_.
    size = Vec2(0.0f);
    pivot = Vec2(0.0f);
  }
}

// Asks the parent's size() in turn, so one call refreshes the stale ancestors too; until the epoch
// moves on, further calls return the cached value.
Vec2 RectTransform::size() const {
  if (sizeEpoch_ == gLayoutEpoch) return size_;
  Vec2 ps, pp;
  ParentRect(ps, pp);
  size_ = (anchorMax_ - anchorMin_) * ps + sizeDelta_;
  sizeEpoch_ = gLayoutEpoch;
  return size_;
}

UiRect RectTransform::rect() const {
  Vec2 s = size();
  Vec2 min = -pivot_ * s;
  return {min, min + s};
}

// The point between the anchors at this rect's pivot fraction, measured from the parent's pivot.
// With anchors 0 and 1 and pivot 0 in a parent 200 wide whose pivot is 0.5, it is 200 * (0 - 0.5)
// = -100.
Vec2 RectTransform::AnchorReference(Vec2 parentSize, Vec2 parentPivot) const {
  Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentSize * (anchor - parentPivot);
}

// The applied_ values and layoutParent_ are recorded before the position is written, so an
// OnPoseChanged caused by that write finds nothing changed and does not take it for a move from
// outside.
void RectTransform::ApplyOwn(Vec2 parentSize, Vec2 parentPivot) {
  Vec2 target = AnchorReference(parentSize, parentPivot) + anchoredPosition_;
  applied_ = target;
  appliedScale_ = localScale();
  layoutApplied_ = true;
  layoutDirty_ = false;
  layoutParent_ = parent();
  ++layoutCount_;
  ++gLayoutEpoch;
  Vec3 p = localPosition();
  if (p.x != target.x || p.y != target.y) SetLocalPosition(Vec3(target, p.z));
}

// Places the whole subtree whatever its marks. Sizes are passed down as arguments because each
// ApplyOwn makes the cached ones stale.
void RectTransform::ApplyBelow(Transform* t, Vec2 size, Vec2 pivot) {
  for (Transform* child : t->children()) {
    if (auto* rt = AsRect(child)) {
      rt->ApplyOwn(size, pivot);
      rt->childLayoutDirty_ = false;
      ApplyBelow(rt, (rt->anchorMax_ - rt->anchorMin_) * size + rt->sizeDelta_, rt->pivot_);
    } else {
      // A plain transform in a UI tree is a point: its children see an empty parent rect.
      ApplyBelow(child, Vec2(0.0f), Vec2(0.0f));
    }
  }
}

void RectTransform::ApplyLayoutTree() {
  Vec2 ps, pp;
  ParentRect(ps, pp);
  ApplyOwn(ps, pp);
  childLayoutDirty_ = false;
  ApplyBelow(this, (anchorMax_ - anchorMin_) * ps + sizeDelta_, pivot_);
}

void RectTransform::MarkLayoutDirty() {
  layoutDirty_ = true;
  // Plain transforms in between carry no mark; the pass walks through them.
  for (Transform* t = parent(); t; t = t->parent()) {
    auto* rt = AsRect(t);
    if (!rt) continue;
    // An ancestor that is already marked had the chain above it marked at the same time, so the
    // walk can stop here.
    if (rt->childLayoutDirty_) break;
    rt->childLayoutDirty_ = true;
  }
}

// A dirty rect has its whole subtree placed, one with only childLayoutDirty_ is walked through,
// and a clean one is skipped with everything below it.
void RectTransform::UpdateBelow(Transform* t, Vec2 size, Vec2 pivot) {
  for (Transform* child : t->children()) {
    if (auto* rt = AsRect(child)) {
      Vec2 own = (rt->anchorMax_ - rt->anchorMin_) * size + rt->sizeDelta_;
      if (rt->layoutDirty_) {
        rt->ApplyOwn(size, pivot);
        rt->childLayoutDirty_ = false;
        ApplyBelow(rt, own, rt->pivot_);
      } else if (rt->childLayoutDirty_) {
        // Cleared before the descent, so a mark made during it stays for the next pass.
        rt->childLayoutDirty_ = false;
        UpdateBelow(rt, own, rt->pivot_);
      }
    } else {
      UpdateBelow(child, Vec2(0.0f), Vec2(0.0f));
    }
  }
}

void RectTransform::UpdateDirtyLayout() {
  if (layoutDirty_) {
    ApplyLayoutTree();
    return;
  }
  if (!childLayoutDirty_) return;
  childLayoutDirty_ = false;
  Vec2 ps, pp;
  ParentRect(ps, pp);
  UpdateBelow(this, (anchorMax_ - anchorMin_) * ps + sizeDelta_, pivot_);
}

// ApplyOwn clears layoutDirty_, so the mark has to come after it; in the other order the pass
// would not reach the children.
void RectTransform::OnEnable() {
  Vec2 ps, pp;
  ParentRect(ps, pp);
  ApplyOwn(ps, pp);
  // What changed below while this element was away is placed by the next pass.
  MarkLayoutDirty();
}

void RectTransform::OnPoseChanged() {
  if (parent() != layoutParent_) {
    // New in its parent, or moved under another one: the next pass places it in the parent's
    // rect, even while it is inactive (loaded values are read before it is first shown).
    layoutParent_ = parent();
    // Another parent can give a stretched rect another size, so cached sizes must not outlive the
    // move.
    ++gLayoutEpoch;
    MarkLayoutDirty();
  }
  // Before the first placement applied_ means nothing, and comparing with it would overwrite a
  // loaded anchored position.
  if (!layoutApplied_) return;
  Vec3 p = localPosition();
  bool moved = p.x != applied_.x || p.y != applied_.y;
  if (!moved && localScale() == appliedScale_) return;
  if (moved) {
    Vec2 ps, pp;
    ParentRect(ps, pp);
    applied_ = Vec2(p);
    // With a reference of 5 and a move from 10 to 25, the anchored position goes from 5 to 20. A
    // change of scale alone leaves it as it is.
    anchoredPosition_ = applied_ - AnchorReference(ps, pp);
  }
  appliedScale_ = localScale();
  MarkLayoutDirty();
}

// Goes on to the top after a hit, so with nested canvases the outermost one is returned.
Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = this; t; t = t->parent())
    if (Component* c = t->gameObject()->GetComponentOfType(Canvas::StaticType()))
      found = static_cast<Canvas*>(c);
  return found;
}

Mat4 RectTransform::screenMatrix() const {
  Canvas* c = rootCanvas();
  if (!c) return localToWorldMatrix();
  return c->screenFromWorld() * localToWorldMatrix();
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  Mat4 m = screenMatrix();
  UiRect r = rect();
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0.0f, 1.0f));
}

UiRect RectTransform::screenRect() const {
  Vec2 c[4];
  GetScreenCorners(c);
  UiRect r{c[0], c[0]};
  // A rotation or a negative scale can make any corner the extreme one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    r.min = glm::min(r.min, c[i]);
    r.max = glm::max(r.max, c[i]);
  }
  return r;
}

Vec2 RectTransform::screenCenter() const {
  Mat4 m = screenMatrix();
  return Vec2(m * Vec4(rect().center(), 0.0f, 1.0f));
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  // The UI is flat: only the x/y part of the element's matrix matters.
  Mat4 m = screenMatrix();
  // Inverts the 2x2 part by its determinant. With scale 2 and offset 100, screen x 150 gives q.x
  // 50, det 4 and local x 2 * 50 / 4 = 25.
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return false;
  Vec2 q = screen - Vec2(m[3][0], m[3][1]);
  local = Vec2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

RectTransform* EnsureRectTransform(SceneObject* object) {
  if (auto* rt = AsRect(object->transform())) return rt;
  return object->AddComponent<RectTransform>();
}

}  // namespace dw
