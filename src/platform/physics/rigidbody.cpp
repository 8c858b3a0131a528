/*
 * Keeps a body's settings in plain fields and mirrors them to a Bullet body while one exists.
 * OnEnable hands the component to the PhysicsWorld and OnDisable takes it out again; in between,
 * live_ tells the methods here whether body_ may be touched. Setters store the value first, so it
 * is kept even without a live body. Pushes are summed in pendingVelocity_ and moves are noted with
 * a flag, both waiting for the next physics step.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace dw {

namespace {

// Room for the colliders of a typical body, made with the body so that enabling it later (a
// prop that appears mid-play) does not grow the list.
constexpr size_t kReservedSolids = 4;

}  // namespace

Rigidbody::Rigidbody() { solids_.reserve(kReservedSolids); }

// Copies the settings only: the copy starts with no world, no Bullet body and no pending pushes or
// moves. Its velocities are the stored fields, not values read from the source's body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {
  solids_.reserve(kReservedSolids);
}

Rigidbody::~Rigidbody() {
  if (live_ && world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld* world = gameObject()->engine() ? gameObject()->engine()->GetSystem<PhysicsWorld>() : nullptr;
  if (!world) {
    Log("Rigidbody on {}: the engine has no physics world; the body does nothing", name());
    return;
  }
  world->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  if (live_) world_->RefreshBody(this);
}
void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  if (live_) world_->RefreshBody(this);
}
void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (live_) world_->RefreshBody(this);
}
void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (live_) world_->RefreshBody(this);
}
// Turning kinematic clears the Bullet velocities, so the body does not carry on with the speed it
// had as a dynamic one.
void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (!live_) return;
  if (kinematic) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
  world_->RefreshBody(this);
}

Vec3 Rigidbody::velocity() const { return live_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

// Bullet does not move a sleeping body, so a new velocity also has to wake it.
void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v;
  if (live_ && !isKinematic_) {
    body_->setLinearVelocity(ToBt(v));
    body_->activate(true);
  }
}

// Bullet works in radians per second, so pi there reads as 180 here.
Vec3 Rigidbody::angularVelocity() const {
  return live_ ? FromBt(body_->getAngularVelocity()) * kRad2Deg : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (live_ && !isKinematic_) {
    body_->setAngularVelocity(ToBt(degreesPerSecond * kDeg2Rad));
    body_->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  return live_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform()->position();
}
Quat Rigidbody::rotation() const {
  return live_ ? FromBt(body_->getWorldTransform().getRotation()) : transform()->rotation();
}

// Turns each mode into a velocity change and adds it up, so several calls before a step combine.
// With mass 2, a fixed step of 0.02 and a vector of length 10, Force adds 0.1, Acceleration 0.2,
// Impulse 5 and VelocityChange 10.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic_) return;
  const float m = std::max(mass_, 1e-4f);
  const float dt = Time::fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force: pendingVelocity_ += force * dt / m; break;
    case ForceMode::Acceleration: pendingVelocity_ += force * dt; break;
    case ForceMode::Impulse: pendingVelocity_ += force / m; break;
    case ForceMode::VelocityChange: pendingVelocity_ += force; break;
  }
  if (live_) body_->activate(true);
}

// Distance is measured from the real centre, but direction from the lowered one. With force 100
// and radius 10, a body 4 away gets 100 × (1 - 0.4) = 60.
void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vec3 at = position();
  float distance = glm::length(at - center);
  if (radius > 0.0f && distance > radius) return;
  float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
  Vec3 away = at - (center - kUp * upwardsModifier);
  float len = glm::length(away);
  Vec3 direction = len > 1e-6f ? away / len : kUp;
  AddForce(direction * strength, mode);
}

// The flag marks a waiting target, since a zero vector is a valid position; a second call replaces
// the first.
void Rigidbody::MovePosition(Vec3 position) {
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  moveRotation_ = rotation;
  hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
  if (!live_ || isKinematic_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (live_) body_->activate(true);
}

bool Rigidbody::isSleeping() const { return live_ && !isKinematic_ && !body_->isActive(); }

}  // namespace dw
