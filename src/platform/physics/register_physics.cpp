/*
 * Makes the physics components, enums, the layer mask record and a few methods known to the
 * registries under fixed names. RegisterPhysicsTypes does it all in one call, so it has to run
 * before anything looks these types or methods up.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "platform/physics/physics.h"

namespace dw {

void RegisterPhysicsTypes() {
  RegisterComponent<BoxCollider>();
  RegisterComponent<SphereCollider>();
  RegisterComponent<CapsuleCollider>();
  RegisterComponent<Rigidbody>();
  RegisterComponent<CharacterController>();
  // The strings are the lookup names, separate from the C++ identifiers, so renaming an enumerator
  // in code does not change them.
  RegisterEnum<CapsuleDirection>(
      "CapsuleDirection",
      {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
  RegisterEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                        {"Acceleration", ForceMode::Acceleration},
                                        {"Impulse", ForceMode::Impulse},
                                        {"VelocityChange", ForceMode::VelocityChange}});
  RegisterEnum<CollisionFlags>("CollisionFlags", {{"None", CollisionFlags::None},
                                                  {"Sides", CollisionFlags::Sides},
                                                  {"Above", CollisionFlags::Above},
                                                  {"Below", CollisionFlags::Below}});
  RegisterEnum<QueryTriggers>("QueryTriggers",
                              {{"Ignore", QueryTriggers::Ignore}, {"Collide", QueryTriggers::Collide}});
  RegisterRecord<LayerMask>("LayerMask");
  Methods::Add<Rigidbody>("Sleep", &Rigidbody::Sleep);
  Methods::Add<Rigidbody>("WakeUp", &Rigidbody::WakeUp);
  Methods::Add<Rigidbody>("SetIsKinematic", &Rigidbody::SetIsKinematic);
  Methods::Add<Rigidbody>("SetUseGravity", &Rigidbody::SetUseGravity);
  // Added under the base class Collider, which is not itself registered as a component above; only
  // the box, sphere, capsule and character types are.
  Methods::Add<Collider>("SetIsTrigger", &Collider::SetIsTrigger);
}

}  // namespace dw
