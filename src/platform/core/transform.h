#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, and the
// ordered list of its children. World values are derived and cached.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace dw {

enum class Space { World, Self };

class Transform : public Component {
  DW_COMPONENT(Transform, Component)
 public:
  Transform() = default;
  ~Transform() override;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  void SetLocalPositionAndRotation(Vec3 p, Quat q);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  /// Rotates a direction (no scale).
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
  /// Rotates and scales a vector (no translation).
  Vec3 TransformVector(Vec3 local) const;
  Vec3 InverseTransformVector(Vec3 world) const;

  /// Turns the forward axis towards `worldPoint`, keeping `up` as the up hint.
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  void LookAt(const Transform& target, Vec3 up = kUp) { LookAt(target.position(), up); }
  void Translate(Vec3 offset, Space space = Space::Self);
  /// Rotates by Euler angles in degrees, about local axes (Self) or world axes (World).
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);

  Transform* parent() const { return parent_; }
  /// Moves this transform under `parent` (null: to the root). With keepWorld the world pose is
  /// kept; otherwise the local values are. Refused (with a log line) when it would make a cycle.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Transform& ancestor) const;
  /// The descendant at a name path like "Door/Leaf"; null when absent.
  Transform* Find(std::string_view path) const;

  /// Changes whenever the world pose of this transform may have changed (moved, or a parent
  /// moved); physics compares it to decide which colliders to move.
  uint64_t poseVersion() const { return poseVersion_; }

  /// Copies the local pose only; the copy has no parent and no children.
  Transform(const Transform& o)
      : Component(o),
        localPosition_(o.localPosition_),
        localRotation_(o.localRotation_),
        localScale_(o.localScale_) {}

 protected:
  /// Called after the world pose changed (subclasses that cache layout use it).
  virtual void OnPoseChanged() {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Template;
  void MarkDirty();
  void Detach();
  void Attach(Transform* parent, int index);

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool dirty_ = true;
  uint64_t poseVersion_ = 1;
};

}  // namespace dw
