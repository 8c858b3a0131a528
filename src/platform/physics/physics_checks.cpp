/*
 * Range-checks the numeric fields of the sphere, box and capsule colliders, the character
 * controller and the rigid body, appending a FieldProblem to the caller's list for a value out of
 * range and leaving the value itself unchanged.
 */
#include <fmt/format.h>

#include <cmath>

#include "platform/data/registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace dw {

namespace {

// Beyond this a shape is larger than any level and Bullet's contacts stop working.
constexpr float kMaxShapeSize = 10000.0f;
constexpr float kMaxMass = 1e6f;

// The range test is negated as a whole so that NaN, which fails both comparisons, is reported too.
// Zero and kMaxShapeSize themselves pass.
void CheckSize(const char* field, float value, std::vector<FieldProblem>& problems) {
  if (!(value >= 0.0f && value <= kMaxShapeSize))
    problems.push_back({field, fmt::format("{} must be 0..{}", field, kMaxShapeSize)});
}

}  // namespace

void SphereCollider::CheckFields(std::vector<FieldProblem>& problems) const {
  CheckSize("radius", radius_, problems);
}

void BoxCollider::CheckFields(std::vector<FieldProblem>& problems) const {
  // One problem covers all three edges: a size of (-1, 2, 20000) is reported once, at x, and the
  // loop ends there.
  for (float edge : {size_.x, size_.y, size_.z})
    if (!(edge >= 0.0f && edge <= kMaxShapeSize)) {
      problems.push_back({"size", fmt::format("size must be 0..{} in each direction", kMaxShapeSize)});
      return;
    }
}

void CapsuleCollider::CheckFields(std::vector<FieldProblem>& problems) const {
  CheckSize("radius", radius_, problems);
  CheckSize("height", height_, problems);
}

void CharacterController::CheckFields(std::vector<FieldProblem>& problems) const {
  CheckSize("radius", radius_, problems);
  CheckSize("height", height_, problems);
  // Unlike a size, a mass of exactly 0 is refused; NaN is refused as well.
  if (!(mass_ > 0.0f && mass_ <= kMaxMass))
    problems.push_back({"mass", fmt::format("mass must be above 0 and at most {}", kMaxMass)});
}

void Rigidbody::CheckFields(std::vector<FieldProblem>& problems) const {
  if (!(mass_ > 0.0f && mass_ <= kMaxMass))
    problems.push_back({"mass", fmt::format("mass must be above 0 and at most {}", kMaxMass)});
}

}  // namespace dw
