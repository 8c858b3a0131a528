/*
 * Keeps each transform's local position, rotation and scale as the source of truth and derives the
 * world matrix and rotation only when they are asked for. Setters write local values and call
 * MarkDirty, which flags this transform and everything below it; the next world read recomputes,
 * bringing the parent chain up to date first. World-space setters convert through the parent and
 * store local values. SetParent relinks the tree through Detach and Attach, which change links
 * only and leave the marking to their caller.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace dw {
namespace {
// One counter serves all transforms, so two changes do not share a number. The first value handed
// out is 2, which differs from the 1 that a new transform starts with.
uint64_t NextPoseVersion() {
  static uint64_t counter = 1;
  return ++counter;
}
}  // namespace

Transform::~Transform() = default;

void Transform::MarkDirty() {
  dirty_ = true;
  poseVersion_ = NextPoseVersion();
  OnPoseChanged();
  // Children are marked even if this transform was already dirty, because each one needs a new
  // poseVersion_ for every change above it.
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation. With scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
      // The recursive call refreshes every dirty ancestor, so the parent's rotation on the next
      // line comes straight from its cache.
      world_ = parent_->localToWorldMatrix() * local;
      worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  // Called for its side effect: it brings worldRotation_ up to date.
  localToWorldMatrix();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quat q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

// A w of 1 lets the translation column take part; the vector versions pass 0 to leave it out.
Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}
Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 0.0f)); }
Vec3 Transform::InverseTransformVector(Vec3 world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 0.0f));
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - position();
  if (glm::length(d) < 1e-9f) return;
  SetRotation(LookRotation(d, up));
}

void Transform::Translate(Vec3 offset, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::Rotate(Vec3 euler, Space space) {
  Quat r = EulerToQuat(euler);
  // Multiplying on the right turns about the transform's own axes; on the left, about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = AngleAxis(degrees, axis);
  // Example: turning 180 degrees about Y around (1,0,0) from (3,0,0) flips the offset (2,0,0) to
  // (-2,0,0), giving (-1,0,0).
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::Detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::Attach(Transform* parent, int index) {
  parent_ = parent;
  if (!parent) return;
  auto& siblings = parent->children_;
  if (index < 0 || index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
  siblings.insert(siblings.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as its own child; SetParent relies on that to
  // refuse parenting to itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  Transform* p = parent_;
  // Detaching first leaves this transform out of childCount. Among three siblings the clamp range
  // is 0..2, and 2 means last.
  Detach();
  Attach(p, std::clamp(index, 0, p->childCount()));
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // Only the first child with a matching name is followed, with no backtracking to a later
    // namesake. An empty path returns this transform.
    for (Transform* c : t->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log("SetParent: {} cannot become a child of its own descendant {}", gameObject()->name(),
        parent->gameObject()->name());
    return;
  }
  if (parent && gameObject()->isTemplateObject() != parent->gameObject()->isTemplateObject()) {
    Log("SetParent: {} and {} belong to different worlds", gameObject()->name(),
        parent->gameObject()->name());
    return;
  }
  // World values must be taken before relinking, since they derive from the old parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  SceneObject* o = gameObject();
  bool wasActive = o->activeInHierarchy();
  Detach();
  Attach(parent, -1);
  if (keepWorld) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      Vec3 ps = parent->lossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3 locally; an axis where the parent's
      // scale is zero gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  if (o->engine()) o->engine()->OnParentChanged(o, wasActive);
}

}  // namespace dw
