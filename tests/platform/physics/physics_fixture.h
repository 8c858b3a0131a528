/*
 * Gives tests an engine with a physics world and short builders for the objects in it. Object
 * creates and places a scene object, the shape and controller builders add their component to it,
 * and Body makes it a moving body. Contact hooks called during a step go through ContactLog into
 * EventRecorder, one list shared by the logs, from which TakeEvents drains them and Count matches
 * whole strings. Drain before the action under test, or events from the setup end up in its
 * counts.
 */
#pragma once
// PhysicsTest: an engine with a physics world and builders for small scenes of colliders.

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"

namespace dwtest {

/// Records every contact hook of its object as "Object.Kind(Other)": Enter/Stay/Exit for
/// triggers, Hit/Touch/Leave for collisions.
class ContactLog : public dw::Component {
  DW_COMPONENT(ContactLog, dw::Component)
 public:
  void OnTriggerEnter(dw::Collider& other) override { Add("Enter", other); }
  void OnTriggerStay(dw::Collider& other) override { Add("Stay", other); }
  void OnTriggerExit(dw::Collider& other) override { Add("Exit", other); }
  void OnCollisionEnter(dw::Collision& c) override {
    Add("Hit", *c.collider);
    lastCollision = c;
    // Stored by value so a test can read it after the step, but it holds pointers to the other
    // side, so read it before that object is destroyed. A later enter from an object of the same
    // name replaces it.
    hits[c.gameObject->name()] = c;
  }
  void OnCollisionStay(dw::Collision& c) override { Add("Touch", *c.collider); }
  void OnCollisionExit(dw::Collision& c) override {
    Add("Leave", *c.collider);
    exits[c.gameObject->name()] = c;
  }
  dw::Collision lastCollision;
  /// The last enter and exit from each other object, by its name.
  std::map<std::string, dw::Collision> hits, exits;

 private:
  void Add(const char* kind, dw::Collider& other) {
    EventRecorder::Add(gameObject()->name() + "." + kind + "(" + other.gameObject()->name() + ")");
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() : world(engine().AddSystem<dw::PhysicsWorld>(0)) {}

  dw::SceneObject* Object(const std::string& name, dw::Vec3 position, dw::Transform* parent = nullptr) {
    // Parented first, then placed: the position is in world space, so a child given its parent's
    // position sits right on it.
    dw::SceneObject* o = engine().CreateObject(name, parent);
    o->transform()->SetPosition(position);
    return o;
  }
  dw::BoxCollider* Box(const std::string& name, dw::Vec3 position, dw::Vec3 size, bool trigger = false,
                       dw::Transform* parent = nullptr) {
    dw::SceneObject* o = Object(name, position, parent);
    // Without a Rigidbody the box is a fixed collider; pass its object to Body to make it move.
    auto* box = o->AddComponent<dw::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  dw::SphereCollider* Sphere(const std::string& name, dw::Vec3 position, float radius, bool trigger = false) {
    auto* s = Object(name, position)->AddComponent<dw::SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return s;
  }
  dw::Rigidbody* Body(dw::SceneObject* o, bool kinematic = false, bool gravity = true) {
    auto* rb = o->AddComponent<dw::Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return rb;
  }
  dw::CharacterController* Controller(const std::string& name, dw::Vec3 position) {
    return Object(name, position)->AddComponent<dw::CharacterController>();
  }
  /// A floor whose top is at y = 0.
  dw::BoxCollider* Floor(float size = 40.0f) { return Box("Floor", {0, -0.5f, 0}, {size, 1, size}); }
  /// Events recorded since the last call.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> e = EventRecorder::Events();
    // Cleared after the copy is taken, so the next call returns just what came later.
    EventRecorder::Clear();
    return e;
  }
  static int Count(const std::vector<std::string>& events, const std::string& e) {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }

  dw::PhysicsWorld& world;
};

}  // namespace dwtest
