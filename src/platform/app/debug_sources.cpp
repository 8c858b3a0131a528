#include "platform/app/debug_sources.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_debug_draw.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/physics_world.h"
#include "platform/render/debug_lines.h"
#include "platform/render/render_system.h"

namespace dw {
namespace {

// Hands every segment of one subsystem's drawing to the overlay's line list.
class LineSink : public DebugLineDrawer {
 public:
  explicit LineSink(DebugLines& lines) : lines_(lines) {}
  void DrawLine(Vec3 from, Vec3 to, Color color) override { lines_.Add(from, to, color); }

 private:
  DebugLines& lines_;
};

}  // namespace

void InstallDebugLineSources(Engine& engine) {
  RenderSystem* rs = engine.GetSystem<RenderSystem>();
  if (!rs) return;
  rs->debugOverlay().AddLineSource("physics", [&engine](DebugLines& lines) {
    PhysicsWorld* world = engine.GetSystem<PhysicsWorld>();
    if (!world) return;
    LineSink sink(lines);
    world->SetDebugDraw(&sink);
    world->DrawDebug();
    world->SetDebugDraw(nullptr);
  });
  rs->debugOverlay().AddLineSource("navigation", [&engine](DebugLines& lines) {
    NavigationSystem* nav = engine.GetSystem<NavigationSystem>();
    if (!nav) return;
    LineSink sink(lines);
    nav->SetDebugDraw(&sink);
    nav->DrawDebug();
    nav->SetDebugDraw(nullptr);
  });
}

}  // namespace dw
