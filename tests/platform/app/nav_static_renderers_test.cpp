// Renderers marked navigation-static are ground and obstacles for the navigation bake, with no
// collider needed; unmarked, disabled, inactive, moving or masked-out ones are not.
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"
#include "platform/app/platform_setup.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace dw;

namespace {

// Checks which renderers become walkable ground in the navigation bake, and that an agent can use
// the result. The fixture adds physics and navigation to the engine, then builds maps as an
// inactive root holding renderer-only objects and a NavMeshSurface. The surface bakes at the
// moment it becomes active and enabled, so whatever should count must be in place before that. The
// tests then read the mesh straight away through hasMesh and SamplePosition, or step a PathAgent
// across it.
class NavStaticRenderersTest : public dwtest::EngineTest {
 public:
  NavStaticRenderersTest() {
    RegisterPlatformTypes();
    engine().AddSystem<PhysicsWorld>(SystemOrder::kPhysics);
    NavigationSystem::Install(engine());
  }

  /// An object under `parent` showing `mesh`, its renderer marked navigation-static.
  MeshRenderer* Shown(SceneObject* parent, const char* name, MeshPtr mesh, Vec3 position, Vec3 scale) {
    SceneObject* o = engine().CreateObject(name, parent->transform());
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->navigationStatic = true;
    return r;
  }
  /// A 20 x 20 floor at y = 0 that is only a renderer.
  MeshRenderer* Floor(SceneObject* map) { return Shown(map, "Floor", Mesh::Plane(), {0, 0, 0}, {2, 1, 2}); }

  SceneObject* NewMap() {
    SceneObject* map = engine().CreateObject("Map");
    // Kept inactive while it is filled, so that a surface on it does not bake before the floor and
    // obstacles exist.
    map->SetActive(false);
    return map;
  }
  // The order matters: the surface is added while the map is still inactive, and activating the
  // map bakes it. The mesh can be queried on return, with no frame in between.
  NavMeshSurface* Open(SceneObject* map) {
    auto* surface = map->AddComponent<NavMeshSurface>();
    map->SetActive(true);
    return surface;
  }
};

TEST_F(NavStaticRenderersTest, OnlyMarkedEnabledStillRenderersInTheMaskBecomeGround) {
  struct Case {
    const char* name;
    std::function<void(NavMeshSurface*, MeshRenderer*)> tweak;  // the surface is not yet enabled
    bool walkable;
  };
  // Each case starts from a floor that qualifies and changes one thing, so a failure points at a
  // single condition.
  const Case cases[] = {
      {"marked", [](NavMeshSurface*, MeshRenderer*) {}, true},
      {"not marked", [](NavMeshSurface*, MeshRenderer* r) { r->navigationStatic = false; }, false},
      {"renderer disabled", [](NavMeshSurface*, MeshRenderer* r) { r->SetEnabled(false); }, false},
      {"on a layer outside the mask",
       [](NavMeshSurface* s, MeshRenderer* r) {
         r->gameObject()->SetLayer(8);
         s->layerMask = LayerMask{static_cast<int32_t>(~(1u << 8))};
       },
       false},
      {"object inactive", [](NavMeshSurface*, MeshRenderer* r) { r->gameObject()->SetActive(false); }, false},
      {"on a rigid body",
       [](NavMeshSurface*, MeshRenderer* r) { r->gameObject()->AddComponent<Rigidbody>(); }, false},
      {"no mesh in the filter",
       [](NavMeshSurface*, MeshRenderer* r) { r->gameObject()->GetComponent<MeshFilter>()->mesh = nullptr; },
       false},
      // Mirroring turns the triangles over; the floor must still face up.
      {"mirrored",
       [](NavMeshSurface*, MeshRenderer* r) {
         r->transform()->SetLocalScale({-2, 1, 2});
       },
       true},
      {"raised and turned",
       [](NavMeshSurface*, MeshRenderer* r) {
         r->transform()->SetPosition({0, 3, 0});
         r->transform()->SetEulerAngles({0, 45, 0});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* map = NewMap();
    MeshRenderer* floor = Floor(map);
    auto* surface = map->AddComponent<NavMeshSurface>();
    // Held back while the map goes active, so that the tweak can still change the mask, the layer
    // or the renderer before the bake.
    surface->SetEnabled(false);
    map->SetActive(true);
    c.tweak(surface, floor);
    surface->SetEnabled(true);
    ASSERT_EQ(surface->hasMesh(), c.walkable);
    if (c.walkable) {
      Vec3 hit;
      Vec3 centre = floor->transform()->position();
      // The floor's edges are at least 10 from its centre in every direction, so a point 4 away
      // stays on it when it is mirrored or turned by 45 degrees.
      EXPECT_TRUE(surface->SamplePosition(centre + Vec3(4, 0, 0), 0.3f, hit));
      EXPECT_NEAR(hit.y, centre.y, 0.3f);
    }
    engine().Destroy(map);
    Step();
  }
}

TEST_F(NavStaticRenderersTest, AgentWalksAcrossARendererFloorAroundARendererPillar) {
  SceneObject* map = NewMap();
  Floor(map);
  // Scaled to 4 x 3 x 4 and centred at y = 1.5, the cube stands on the floor, reaches y = 3 and
  // covers -2..2 in x and z.
  Shown(map, "Pillar", Mesh::Cube(), {0, 1.5f, 0}, {4, 3, 4});
  NavMeshSurface* surface = Open(map);
  ASSERT_TRUE(surface->hasMesh());
  Vec3 hit;
  EXPECT_TRUE(surface->SamplePosition({0, 3, 0}, 0.3f, hit)) << "the pillar's top is ground too";

  SceneObject* walker = engine().CreateObject("Walker");
  // Start and goal are opposite corners, so the straight line between them runs through the
  // pillar.
  walker->transform()->SetPosition({-6, 0, -6});
  auto* agent = walker->AddComponent<PathAgent>();
  agent->SetDestination({6, 0, 6});
  Step();
  float closest = 100;
  int frames = StepUntil(
      [&] {
        Vec3 p = walker->transform()->position();
        // The larger of |x| and |z| is below 2 exactly inside the pillar's square footprint: (-3,
        // 1) gives 3, (1, -1.5) gives 1.5. The smallest value over the walk shows how near the
        // agent came.
        closest = std::min(closest, std::max(std::abs(p.x), std::abs(p.z)));
        return agent->hasArrived();
      },
      20 * 60);
  // Using up all 1200 frames counts as not arriving.
  EXPECT_LT(frames, 20 * 60);
  Vec3 end = walker->transform()->position();
  EXPECT_NEAR(end.x, 6, 0.2f);
  EXPECT_NEAR(end.z, 6, 0.2f);
  EXPECT_GT(closest, 1.9f) << "it went through the pillar";
}

}  // namespace
