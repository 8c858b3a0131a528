/*
 * Turns box, sphere and capsule colliders into world-space triangles for the navigation bake. The
 * registered callback runs Collect, which walks the object tree and hands each accepted collider
 * to AddCollider; that applies the transform and calls AddBox or AddCapsule. Both fill a temporary
 * Solid, whose AddTo corrects the winding and copies the result into the builder, so faces may be
 * listed in either winding until then.
 */
#include "platform/app/nav_static_colliders.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_geometry_sources.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace dw {
namespace {

/// One convex solid's corners and triangles, turned to face away from its centre on the way
/// into the bake.
class Solid {
 public:
  // `inside` must lie within the solid, because AddTo tells outward from inward by it.
  explicit Solid(Vec3 inside) : inside_(inside) {}

  int Vertex(Vec3 p) {
    points_.push_back(p);
    return static_cast<int>(points_.size()) - 1;
  }
  int vertexCount() const { return static_cast<int>(points_.size()); }
  void Triangle(int a, int b, int c) { triangles_.insert(triangles_.end(), {a, b, c}); }

  void AddTo(NavGeometryBuilder& out) const {
    // Maps this solid's own corner numbers to the builder's.
    std::vector<int> at;
    at.reserve(points_.size());
    for (const Vec3& p : points_) at.push_back(out.AddVertex(p));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
      Vec3 pa = points_[static_cast<size_t>(a)], pb = points_[static_cast<size_t>(b)],
           pc = points_[static_cast<size_t>(c)];
      Vec3 normal = glm::cross(pb - pa, pc - pa);
      // A normal pointing towards the inside point means inward winding, and swapping two corners
      // flips it. For a box of half size 1 about the origin, corners 0, 2, 6 give the normal (4,
      // 0, 0) on the face x = -1; the dot product is -4, so 0, 6, 2 is emitted.
      if (glm::dot(normal, (pa + pb + pc) / 3.0f - inside_) < 0) std::swap(b, c);
      out.AddTriangle(at[static_cast<size_t>(a)], at[static_cast<size_t>(b)], at[static_cast<size_t>(c)]);
    }
  }

 private:
  Vec3 inside_;
  std::vector<Vec3> points_;
  std::vector<int> triangles_;
};

void AddBox(NavGeometryBuilder& out, Vec3 center, Quat rotation, Vec3 half) {
  Solid solid(center);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 gives (+x, -y, +z).
    Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    solid.Vertex(center + rotation * corner);
  }
  // Each face as a quad of corner indices (bit 0 = x, bit 1 = y, bit 2 = z).
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    solid.Triangle(f[0], f[1], f[2]);
    solid.Triangle(f[0], f[2], f[3]);
  }
  solid.AddTo(out);
}

/// A capsule of `radius` whose cap centres lie `halfLength` either side of `center` along local
/// axis `axis` (0 = x, 1 = y, 2 = z); halfLength 0 is a sphere.
void AddCapsule(NavGeometryBuilder& out, Vec3 center, Quat rotation, int axis, float radius,
                float halfLength) {
  constexpr int kSlices = 12;
  constexpr int kRingsPerCap = 4;
  Solid solid(center);
  auto place = [&](float along, float ringRadius, float angle) {
    float a = ringRadius * std::cos(angle), b = ringRadius * std::sin(angle);
    Vec3 local = axis == 0 ? Vec3(along, a, b) : axis == 1 ? Vec3(a, along, b) : Vec3(a, b, along);
    return solid.Vertex(center + rotation * local);
  };
  // Rings from the top pole down: (offset along the axis, ring radius).
  struct Ring {
    float along, r;
  };
  Ring rings[2 * kRingsPerCap + 1];
  int ringCount = 0;
  // Starts at 1 because t = 0 is the pole, which `top` adds as a single corner; the last ring is
  // the equator.
  for (int i = 1; i <= kRingsPerCap; ++i) {
    float t = static_cast<float>(i) / kRingsPerCap * 1.5707963f;
    rings[ringCount++] = {halfLength + radius * std::cos(t), radius * std::sin(t)};
  }
  // A capsule needs a second equator at the far end of its cylinder. For a sphere it would
  // coincide with the first, so it is skipped, leaving 7 rings instead of 8.
  for (int i = halfLength > 1e-4f ? 0 : 1; i < kRingsPerCap; ++i) {
    float t = 1.5707963f + static_cast<float>(i) / kRingsPerCap * 1.5707963f;
    rings[ringCount++] = {-halfLength + radius * std::cos(t), radius * std::sin(t)};
  }
  int top = place(halfLength + radius, 0, 0);
  int firstRing = solid.vertexCount();
  for (int r = 0; r < ringCount; ++r)
    for (int s = 0; s < kSlices; ++s) place(rings[r].along, rings[r].r, 6.2831853f * s / kSlices);
  int bottom = place(-halfLength - radius, 0, 0);
  // Slice 12 wraps to slice 0, which closes each ring.
  auto v = [&](int ring, int slice) { return firstRing + ring * kSlices + (slice % kSlices); };
  for (int s = 0; s < kSlices; ++s) {
    solid.Triangle(top, v(0, s), v(0, s + 1));
    for (int r = 0; r + 1 < ringCount; ++r) {
      solid.Triangle(v(r, s), v(r + 1, s), v(r + 1, s + 1));
      solid.Triangle(v(r, s), v(r + 1, s + 1), v(r, s + 1));
    }
    solid.Triangle(bottom, v(ringCount - 1, s + 1), v(ringCount - 1, s));
  }
  solid.AddTo(out);
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

void AddCollider(const Collider& c, NavGeometryBuilder& out) {
  const Transform* t = c.transform();
  Quat rotation = t->rotation();
  Vec3 scale = t->lossyScale();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (box->center() * scale);
    AddBox(out, center, rotation, glm::abs(box->size() * scale) * 0.5f);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (sphere->center() * scale);
    // Uneven scale keeps the sphere round: the largest axis wins, so (1, 2, -3) gives 3.
    float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    AddCapsule(out, center, rotation, 1, std::fabs(sphere->radius()) * s, 0);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vec3 center = t->position() + rotation * (capsule->center() * scale);
    int axis = static_cast<int>(capsule->direction());
    // An unknown direction counts as y, which also keeps scale[axis] below in range.
    if (axis < 0 || axis > 2) axis = 1;
    float across = axis == 0   ? MaxAbs(scale.y, scale.z)
                   : axis == 1 ? MaxAbs(scale.x, scale.z)
                               : MaxAbs(scale.x, scale.y);
    float r = std::fabs(capsule->radius()) * across;
    float length = std::fabs(capsule->height()) * std::fabs(scale[axis]);
    // The height includes both caps: height 2 with radius 0.5 leaves a halfLength of 0.5, while
    // height 1 leaves 0, a sphere.
    AddCapsule(out, center, rotation, axis, r, std::max(0.0f, 0.5f * length - r));
  }
}

void Collect(const SceneObject& o, LayerMask mask, NavGeometryBuilder& out) {
  if (o.GetComponent<Rigidbody>()) return;  // it and everything under it moves
  // A layer outside the mask drops only this object's own colliders; its children are still
  // visited.
  if (mask.Contains(o.layer())) {
    for (const Component* c : o.components()) {
      auto* collider = dynamic_cast<const Collider*>(c);
      if (!collider || !collider->enabled() || collider->isTrigger()) continue;
      if (dynamic_cast<const CharacterController*>(collider)) continue;
      AddCollider(*collider, out);
    }
  }
  // Testing activeSelf is enough, since an inactive object ends the walk before its children are
  // reached. The root's own active state is not tested here.
  for (const Transform* child : o.transform()->children())
    if (child->gameObject()->activeSelf()) Collect(*child->gameObject(), mask, out);
}

}  // namespace

void RegisterNavigationStaticColliders() {
  NavGeometrySources::Add("static colliders", [](const SceneObject& root, LayerMask mask,
                                                 NavGeometryBuilder& out) { Collect(root, mask, out); });
}

}  // namespace dw
