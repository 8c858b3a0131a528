/*
 * Connects colliders to the physics world and builds the Bullet shapes for boxes, spheres and
 * capsules. Enabling a collider looks up the world through the engine and adds it; disabling and
 * destruction go through the world pointer the collider holds. The shape setters store their value
 * first and then ask the world to refresh, so the rebuild reads the new field. Sizes are scaled
 * into the shape itself, with signs dropped so mirrored objects keep a positive size.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace dw {
namespace {
// Floor for half extents and radii, so a zero size or scale still yields a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;
// Upper limit: a box whose thinnest half extent is 0.02 gets a margin of 0.01 instead.
constexpr float kBoxMargin = 0.04f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
  if (world_) world_->ForgetCollider(this);
}

void Collider::OnEnable() {
  PhysicsWorld* world = gameObject()->engine() ? gameObject()->engine()->GetSystem<PhysicsWorld>() : nullptr;
  if (!world) {
    Log("{} on {}: the engine has no physics world; the collider does nothing", GetType().name, name());
    return;
  }
  world->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // A collider that turns into a trigger (or back) starts its contacts afresh.
  if (live_ && world_) {
    world_->RemoveCollider(this);
    world_->AddCollider(this);
  }
}

void Collider::ShapeChanged() {
  // A parked collider still holds its Bullet object, so it needs the refresh as much as a live
  // one.
  if ((live_ || parked_) && world_) world_->RefreshCollider(this);
}

void Collider::ShapePose(Vec3& position, Quat& rotation) const {
  const Transform* t = transform();
  rotation = t->rotation();
  // The offset already includes scale, so it is only rotated here; scaling it again would misplace
  // the shape.
  position = t->position() + rotation * ShapeOffset(t->lossyScale());
}

Bounds Collider::bounds() const {
  if (!live_ || !shape_) {
    Vec3 p = transform()->position();
    return {p, p};
  }
  btVector3 lo, hi;
  if (standalone_) {
    shape_->getAabb(standalone_->getWorldTransform(), lo, hi);
  } else if (body_ && body_->body_ && childIndex_ >= 0) {
    // A compound child's transform is relative to its body, so the body's pose is applied on top.
    btTransform pose = body_->body_->getWorldTransform() * body_->compound_->getChildTransform(childIndex_);
    shape_->getAabb(pose, lo, hi);
  } else {
    Vec3 p = transform()->position();
    return {p, p};
  }
  return {FromBt(lo), FromBt(hi)};
}

// ---------------------------------------------------------------------------------------------
// Shapes

void BoxCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}
void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}
btCollisionShape* BoxCollider::CreateShape(Vec3 scale) const {
  Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(kMinExtent));
  auto* shape = new btBoxShape(ToBt(half));
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  shape->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return shape;
}

void SphereCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
btCollisionShape* SphereCollider::CreateShape(Vec3 scale) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, -3) becomes 1.5.
  float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
  return new btSphereShape(std::max(std::fabs(radius_) * s, kMinExtent));
}

void CapsuleCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}
btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale) const {
  // The two axes across the capsule scale its radius and the axis along it scales its height.
  // Upright, radius 0.5 and height 2 at scale (1, 3, 1) give radius 0.5 and a middle part of 6 - 1
  // = 5. A height below two radii clamps that part to 0, leaving a sphere.
  float r = std::fabs(radius_), h = std::fabs(height_);
  switch (direction_) {
    case CapsuleDirection::X: {
      float rs = std::max(r * MaxAbs(scale.y, scale.z), kMinExtent);
      // Bullet's capsule height leaves out the caps.
      return new btCapsuleShapeX(rs, std::max(0.0f, h * std::fabs(scale.x) - 2.0f * rs));
    }
    case CapsuleDirection::Z: {
      float rs = std::max(r * MaxAbs(scale.x, scale.y), kMinExtent);
      return new btCapsuleShapeZ(rs, std::max(0.0f, h * std::fabs(scale.z) - 2.0f * rs));
    }
    case CapsuleDirection::Y:
    default: {
      float rs = std::max(r * MaxAbs(scale.x, scale.z), kMinExtent);
      return new btCapsuleShape(rs, std::max(0.0f, h * std::fabs(scale.y) - 2.0f * rs));
    }
  }
}

}  // namespace dw
