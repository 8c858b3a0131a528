#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dw {
namespace {
// Room kept between the swept capsule and what it stops against, so the next sweep starts clear.
constexpr float kGap = 0.002f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

Vec3 Horizontal(Vec3 v) { return {v.x, 0.0f, v.z}; }

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) { return v - n * glm::dot(v, n); }

// The share of its own speed at which a controller of mass `own` shoves a body of mass `body`:
// all of it for a light prop, half for one of its own mass, none from twice its mass up.
float PushShare(float own, float body) {
  return std::clamp(1.0f - body / (2.0f * std::max(own, 1e-4f)), 0.0f, 1.0f);
}

// The share of its speed at which a controller of mass `own` shoves the body `hit` stopped it
// at (0: none, the hit blocks), and that body.
float PushableShare(float own, const SweepHit& hit, Rigidbody** body = nullptr) {
  Collider* other = ColliderOf(hit.object, hit.child);
  Rigidbody* rb = other && IsDynamic(other) ? other->attachedRigidbody() : nullptr;
  if (body) *body = rb;
  return rb ? PushShare(own, rb->mass()) : 0.0f;
}

// Room kept from a dynamic body: the capsule in the world stops touching it rather than
// overlapping it, so the step never shoves a body out of a capsule that only leaned on it.
constexpr float kBodyGap = kGap + kCharacterContactReach;

float GapTo(const SweepHit& hit) {
  const Collider* other = ColliderOf(hit.object, hit.child);
  return other && IsDynamic(other) ? kBodyGap : kGap;
}

// Remembers a dynamic body the move stopped against: the next step reports the touch.
void NoteTouch(PhysicsWorldImpl& w, const Collider* self, const SweepHit& hit) {
  const Collider* other = ColliderOf(hit.object, hit.child);
  if (other && IsDynamic(other)) w.touches.push_back({self->id(), other->id(), hit.point, hit.normal});
}

// The part of `move` taken before a hit, stopping short of the surface (measured along its
// normal) so the next sweep starts clear; backing off along the move keeps a capsule resting
// on a slope from creeping sideways.
Vec3 BackedOff(Vec3 move, const SweepHit& hit) {
  float len = glm::length(move);
  if (len < 1e-9f) return Vec3(0.0f);
  Vec3 dir = move / len;
  float travelled = hit.fraction * len;
  float back = std::min(GapTo(hit) / std::max(-glm::dot(dir, hit.normal), 0.1f), travelled);
  return dir * (travelled - back);
}
}  // namespace

void CharacterController::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}
void CharacterController::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CharacterController::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CharacterController::SetSkinWidth(float width) {
  skinWidth_ = width;
  ShapeChanged();
}

CharacterController::CharacterController(const CharacterController& o)
    : Collider(o),
      center_(o.center_),
      radius_(o.radius_),
      height_(o.height_),
      slopeLimit_(o.slopeLimit_),
      stepOffset_(o.stepOffset_),
      skinWidth_(o.skinWidth_),
      minMoveDistance_(o.minMoveDistance_),
      mass_(o.mass_) {}

CharacterController::~CharacterController() { delete sweepShape_; }

btCollisionShape* CharacterController::CreateShape(Vec3 scale) const {
  // The capsule carries its skin: it stops `skinWidth` short of what it meets, and triggers
  // see it that much early. The one in the world reaches a hair further than the one swept, so
  // what the controller stops against touches it.
  float r = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.z));
  float h = std::max(std::fabs(height_) * std::fabs(scale.y), 2.0f * r);
  float skin = std::max(skinWidth_, 0.0f);
  return new btCapsuleShape(std::max(r + skin, 1e-3f) + kCharacterContactReach, h - 2.0f * r);
}

void CharacterController::ShapePose(Vec3& position, Quat& rotation) const {
  // The capsule stays upright whatever the object's rotation.
  const Transform* t = transform();
  position = t->position() + ShapeOffset(t->lossyScale());
  rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool CharacterController::SimpleMove(Vec3 speed) {
  Move(Horizontal(speed) * Time::deltaTime);
  return isGrounded();
}

CollisionFlags CharacterController::Move(Vec3 displacement) {
  if (!live_ || !world_ || !standalone_) return CollisionFlags::None;
  if (glm::length(displacement) < minMoveDistance_) return CollisionFlags::None;

  PhysicsWorldImpl& w = world_->impl();
  Transform* t = transform();
  // A platform the controller stands on may have moved since the last step.
  w.SyncChain(t);
  w.SyncStandalone(this);

  if (!sweepShape_ || sweepFor_ != shape_) {
    auto* worldShape = static_cast<const btCapsuleShape*>(shape_);
    delete sweepShape_;
    sweepShape_ = new btCapsuleShape(worldShape->getRadius() - kCharacterContactReach,
                                     2.0f * worldShape->getHalfHeight());
    sweepFor_ = shape_;
  }
  const btConvexShape* shape = static_cast<const btConvexShape*>(sweepShape_);
  btCollisionObject* self = standalone_;
  const Vec3 offset = ShapeOffset(t->lossyScale());
  const Vec3 start = t->position() + offset;
  Vec3 pos = start;
  const float cosLimit = std::cos(slopeLimit_ * kDeg2Rad) - 1e-4f;
  const float capRadius = static_cast<const btCapsuleShape*>(shape)->getRadius();
  const float halfHeight = static_cast<const btCapsuleShape*>(shape)->getHalfHeight() + capRadius;
  auto walkable = [&](Vec3 n) { return n.y >= cosLimit; };
  auto placeSelf = [&](Vec3 p) { self->setWorldTransform(ToBt(p, Quat(1, 0, 0, 0))); };

  // Whatever moved into the capsule since the last move (a door, a platform) pushes it out.
  for (int i = 0; i < kRecoverIterations; ++i) {
    placeSelf(pos);
    Vec3 push = w.DeepestPenetration(self, t, kCharacterContactReach, kGap);
    if (push == Vec3(0.0f)) break;
    pos += push + glm::normalize(push) * kGap;
  }

  const float startFoot = pos.y - halfHeight;
  CollisionFlags flags = CollisionFlags::None;
  const float vertical = displacement.y;
  Vec3 side = Horizontal(displacement);
  if (walkedStep_ != w.steps) {
    walkedStep_ = w.steps;
    walked_ = 0.0f;
  }
  walked_ += glm::length(side);
  const bool wasGrounded = isGrounded();
  float step = (wasGrounded && glm::length(side) > 1e-6f) ? std::max(stepOffset_, 0.0f) : 0.0f;
  // A prop it can shove is pushed, not stepped over: no step when the walk meets one first.
  if (step > 0.0f) {
    SweepHit ahead;
    if (w.Sweep(shape, pos, side, self, t, ahead) && PushableShare(mass_, ahead) > 0.0f) step = 0.0f;
  }

  // Up: the upward part of the move, plus the step height when walking.
  float stepped = 0.0f;
  {
    float up = std::max(vertical, 0.0f) + step;
    if (up > 0.0f) {
      SweepHit hit;
      float moved = up;
      if (w.Sweep(shape, pos, kUp * up, self, t, hit)) {
        moved = std::max(0.0f, hit.fraction * up - GapTo(hit));
        NoteTouch(w, this, hit);
        if (vertical > 0.0f && moved < vertical) flags |= CollisionFlags::Above;
      }
      pos.y += moved;
      stepped = std::max(0.0f, moved - std::max(vertical, 0.0f));
    }
  }

  // Sideways: slide along what is hit; steep faces are walls, walkable ones are climbed.
  {
    Vec3 rest = side;
    const Vec3 wanted = side;
    for (int i = 0; i < kSlideIterations && glm::length(rest) > 1e-6f; ++i) {
      SweepHit hit;
      if (!w.Sweep(shape, pos, rest, self, t, hit)) {
        pos += rest;
        break;
      }
      float len = glm::length(rest);
      pos += BackedOff(rest, hit);
      NoteTouch(w, this, hit);
      Vec3 left = rest * (1.0f - hit.fraction);
      Vec3 n = hit.normal;
      // A body light enough to shove is pushed out of the way, never climbed like a step.
      Rigidbody* prop = nullptr;
      const float share = PushableShare(mass_, hit, &prop);
      if (!walkable(n) || share > 0.0f) {
        flags |= CollisionFlags::Sides;
        Vec3 nh = Horizontal(n);
        n = glm::length(nh) > 1e-4f ? glm::normalize(nh) : n;
      }
      if (share > 0.0f && Time::deltaTime > 0.0f) {
        const Vec3 along = glm::normalize(wanted);
        const float headOn = -glm::dot(n, along);
        if (headOn > 0.0f)
          PhysicsWorldImpl::PushBody(prop, along, glm::length(wanted) / Time::deltaTime * share * headOn);
      }
      rest = ProjectOnPlane(left, n);
      // Never slide back against the way the move asked for (corners would jitter).
      if (glm::dot(rest, wanted) <= 0.0f || len < 1e-6f) break;
    }
  }

  // Down: back down the step height, plus the downward part of the move. What stops it is
  // ground when it is walkable, or the top of an edge the capsule rests on; a steep slope makes
  // it slide down.
  {
    float down = stepped + std::max(-vertical, 0.0f);
    Vec3 rest = kDown * down;
    for (int i = 0; i < kSlideIterations && glm::length(rest) > 1e-6f; ++i) {
      SweepHit hit;
      if (!w.Sweep(shape, pos, rest, self, t, hit)) {
        pos += rest;
        break;
      }
      pos += BackedOff(rest, hit);
      NoteTouch(w, this, hit);
      Vec3 left = rest * (1.0f - hit.fraction);
      bool ground = walkable(hit.normal);
      // Only an edge within step height of where the move began can be stood on.
      if (!ground && hit.point.y < pos.y - halfHeight + capRadius &&
          hit.point.y <= startFoot + std::max(stepOffset_, 0.0f) + kGap) {
        // Resting on an edge: look straight down just past it for a walkable top.
        Vec3 outward = Horizontal(hit.point - pos);
        float l = glm::length(outward);
        Vec3 probe = hit.point + kUp * 0.1f + (l > 1e-5f ? outward / l * 0.02f : Vec3(0.0f));
        SweepHit below;
        if (w.SolidRay(probe, probe + kDown * 0.15f, self, t, below) && walkable(below.normal)) ground = true;
      }
      if (ground) {
        flags |= CollisionFlags::Below;
        break;
      }
      flags |= CollisionFlags::Sides;
      rest = ProjectOnPlane(left, hit.normal);
      if (rest.y >= 0.0f) break;
    }
  }

  t->SetPosition(pos - offset);
  placeSelf(pos);
  self->setInterpolationWorldTransform(self->getWorldTransform());
  w.world.updateSingleAabb(self);
  seenPose_ = t->poseVersion();

  velocity_ = Time::deltaTime > 0.0f ? (pos - start) / Time::deltaTime : Vec3(0.0f);
  collisionFlags_ = flags;
  return flags;
}

}  // namespace dw
