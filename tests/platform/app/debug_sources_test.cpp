// The overlay's debug lines come from the physics world and the navigation system.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/app/debug_sources.h"
#include "platform/app/platform_setup.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"

namespace {

using DebugSourcesTest = dwtest::EngineTest;

// Looks straight ahead along +Z in its Update, as a player's line of sight would.
class Lookout : public dw::Component {
  DW_COMPONENT(Lookout, dw::Component)
 public:
  void Update() override { dw::Physics::Raycast(transform()->position(), {0, 0, 1}, 20.0f); }
};

std::vector<dw::DebugLines::Line> RayLines(const dw::DebugLines& lines) {
  std::vector<dw::DebugLines::Line> rays;
  for (const auto& l : lines.lines())
    if (l.color == dw::PhysicsDebugColors::kRayHit || l.color == dw::PhysicsDebugColors::kRayMiss)
      rays.push_back(l);
  return rays;
}

TEST_F(DebugSourcesTest, PhysicsOutlinesReachTheOverlayOnlyWhileItIsOn) {
  dw::RegisterPlatformTypes();
  engine().AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
  auto& rs = engine().AddSystem<dw::RenderSystem>(dw::SystemOrder::kRender, engine());
  dw::InstallDebugLineSources(engine());
  engine().CreateObject("Crate")->AddComponent<dw::BoxCollider>();
  Step();
  EXPECT_EQ(rs.debugOverlay().GatherLines(), nullptr);  // off: no source runs
  rs.debugOverlay().SetVisible(true);
  const dw::DebugLines* lines = rs.debugOverlay().GatherLines();
  ASSERT_NE(lines, nullptr);
  // A box outline is twelve edges; the navigation source adds nothing without a mesh.
  EXPECT_GE(lines->lines().size(), 12u);
}

TEST_F(DebugSourcesTest, RaysCastInUpdateShowOnTheNextOverlayFrameOnly) {
  dw::RegisterPlatformTypes();
  auto& world = engine().AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
  auto& rs = engine().AddSystem<dw::RenderSystem>(dw::SystemOrder::kRender, engine());
  dw::InstallDebugLineSources(engine());
  dw::SceneObject* crate = engine().CreateObject("Crate");
  crate->transform()->SetPosition({0, 0, 5});
  crate->AddComponent<dw::BoxCollider>();
  engine().CreateObject("Lookout")->AddComponent<Lookout>();
  dw::DebugOverlay& overlay = rs.debugOverlay();

  Step();  // overlay off: the ray is not recorded
  EXPECT_FALSE(world.isRecordingRays());
  overlay.SetVisible(true);
  EXPECT_TRUE(world.isRecordingRays());
  ASSERT_NE(overlay.GatherLines(), nullptr);
  EXPECT_TRUE(RayLines(*overlay.GatherLines()).empty());

  Step();
  std::vector<dw::DebugLines::Line> rays = RayLines(*overlay.GatherLines());
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_EQ(rays[0].color, dw::PhysicsDebugColors::kRayHit);
  EXPECT_NEAR(rays[0].from.z, 0.0f, 1e-4f);
  EXPECT_NEAR(rays[0].to.z, 4.5f, 1e-3f);                 // the crate's near face
  EXPECT_TRUE(RayLines(*overlay.GatherLines()).empty());  // drawn once, then forgotten

  Step(3);  // three frames, three rays, all on the next overlay frame
  EXPECT_EQ(RayLines(*overlay.GatherLines()).size(), 3u);

  overlay.Toggle();
  EXPECT_FALSE(world.isRecordingRays());
  Step();
  overlay.Toggle();
  EXPECT_TRUE(RayLines(*overlay.GatherLines()).empty());
}

}  // namespace
