// The overlay's debug lines come from the physics world and the navigation system.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/app/debug_sources.h"
#include "platform/app/platform_setup.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"

namespace {

using DebugSourcesTest = dwtest::EngineTest;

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

}  // namespace
