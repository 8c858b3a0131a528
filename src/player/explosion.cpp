/*
 * Replaces the object with a grid of small physics cubes and pushes nearby bodies outward. Start
 * derives the grid offset that the burst later subtracts, so it must run before the first burst.
 * The T key and contact with the floor lead to the same burst, which cannot repeat while the
 * object stays inactive.
 */
#include "player/explosion.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {
constexpr const char* kFloorName = "Floor";
}  // namespace

void Explosion::Start() {
  // With the defaults this is 0.2 * 5 / 2 = 0.5, so along each axis the 5 piece positions run from
  // -0.5 to +0.3 around the object in steps of 0.2.
  cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) / 2.0f;
  cubesPivot = dw::Vec3(cubesPivotDistance);
}

void Explosion::Update() {
  if (dw::Input::GetKeyDown(dw::Key::T)) Explode();
}

void Explosion::OnTriggerEnter(dw::Collider& other) {
  if (other.gameObject()->name() == kFloorName) Explode();
}

void Explosion::Explode() {
  dw::SceneObject* self = gameObject();
  if (!self->activeInHierarchy()) return;
  // Deactivating first makes a second trigger or key press return at the check above.
  self->SetActive(false);
  const dw::Vec3 at = transform()->position();
  const dw::MeshPtr cube = dw::MeshLibrary::Find("Cube");
  const dw::MeshRenderer* look = self->GetComponent<dw::MeshRenderer>();
  const std::string pieceName = self->name() + " piece";
  dw::Engine& engine = dw::Engine::Get();
  for (int x = 0; x < cubesInRow; ++x)
    for (int y = 0; y < cubesInRow; ++y)
      for (int z = 0; z < cubesInRow; ++z) {
        dw::SceneObject* piece = engine.CreateObject(pieceName);
        dw::Transform* t = piece->transform();
        t->SetPosition(
            at + cubeSize * dw::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) -
            cubesPivot);
        t->SetLocalScale(dw::Vec3(cubeSize));
        piece->AddComponent<dw::MeshFilter>()->mesh = cube;
        auto* renderer = piece->AddComponent<dw::MeshRenderer>();
        if (look) renderer->SetSharedMaterials(look->sharedMaterials());
        piece->AddComponent<dw::BoxCollider>();
        piece->AddComponent<dw::Rigidbody>()->SetMass(cubeSize);
      }
  if (dw::PhysicsWorld* world = dw::PhysicsWorld::Current()) {
    // The query runs after the pieces are made, so the blast can throw them as well.
    world->SyncTransforms();
    world->OverlapSphere(at, explosionRadius, nearby_);
  } else {
    // The list outlives the call, so pointers from an earlier burst must not reach the loop below.
    nearby_.clear();
  }
  for (dw::Collider* collider : nearby_)
    if (dw::Rigidbody* body = collider->attachedRigidbody())
      body->AddExplosionForce(explosionForce, at, explosionRadius, explosionUpward);
}

}  // namespace game
