#pragma once
// NavTest: an engine with physics and navigation, and builders for small maps: a root object
// holding a floor (top at y = 0) and obstacles, given a NavMeshSurface once it is filled.

#include <string>

#include "engine_fixture.h"
#include "platform/app/nav_static_colliders.h"
#include "platform/core/scene_object.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"

namespace dwtest {

class NavTest : public EngineTest {
 public:
  // Public, so that tables of cases can build with them.
  NavTest() {
    engine().AddSystem<dw::PhysicsWorld>(100);
    dw::RegisterNavigationStaticColliders();
    nav = &dw::NavigationSystem::Install(engine());
  }

  /// An inactive map root; fill it, then call Open.
  dw::SceneObject* NewMap(const std::string& name = "Map") {
    dw::SceneObject* map = engine().CreateObject(name);
    map->SetActive(false);
    return map;
  }
  /// Adds the surface and activates the map (the mesh bakes now).
  dw::NavMeshSurface* Open(dw::SceneObject* map) {
    auto* surface = map->AddComponent<dw::NavMeshSurface>();
    map->SetActive(true);
    return surface;
  }
  dw::SceneObject* Child(dw::SceneObject* parent, const std::string& name, dw::Vec3 position) {
    dw::SceneObject* o = engine().CreateObject(name, parent ? parent->transform() : nullptr);
    o->transform()->SetPosition(position);
    return o;
  }
  dw::BoxCollider* Box(dw::SceneObject* parent, const std::string& name, dw::Vec3 center, dw::Vec3 size) {
    auto* box = Child(parent, name, center)->AddComponent<dw::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  /// A floor of `sizeX` × `sizeZ` centred at `center` (x, z), its top at y = 0.
  dw::BoxCollider* Floor(dw::SceneObject* map, float sizeX = 20, float sizeZ = 20,
                         dw::Vec3 center = {0, 0, 0}) {
    return Box(map, "Floor", {center.x, -0.5f, center.z}, {sizeX, 1, sizeZ});
  }
  /// A baked 20 × 20 floor with nothing on it.
  dw::NavMeshSurface* OpenFloor(float size = 20) {
    dw::SceneObject* map = NewMap();
    Floor(map, size, size);
    return Open(map);
  }
  template <class A = dw::PathAgent>
  A* Agent(const std::string& name, dw::Vec3 position, dw::SceneObject* parent = nullptr) {
    return Child(parent, name, position)->AddComponent<A>();
  }
  /// Steps at least one frame, then until the agent has arrived (or `seconds` passed); returns
  /// the seconds taken.
  float WalkUntilArrived(const dw::NavAgent& agent, float seconds = 20) {
    Step();
    int frames = 1 + StepUntil([&] { return agent.hasArrived(); }, static_cast<int>(seconds * 60));
    return frames * kFrame60;
  }

  dw::NavigationSystem* nav = nullptr;
};

inline float Distance2D(dw::Vec3 a, dw::Vec3 b) { return glm::length(dw::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace dwtest
