#include "platform/app/debug_sources.h"

#include "platform/app/scenario.h"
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
  // Rays are recorded only while the overlay is on, so that a ray cast in any Update shows on
  // the next overlay frame and a normal frame records nothing.
  if (PhysicsWorld* world = engine.GetSystem<PhysicsWorld>())
    world->SetRecordingRays(rs->debugOverlay().visible());
  rs->debugOverlay().AddVisibilityListener([&engine](bool visible) {
    if (PhysicsWorld* world = engine.GetSystem<PhysicsWorld>()) world->SetRecordingRays(visible);
  });
  rs->debugOverlay().AddLineSource("physics", [&engine](DebugLines& lines) {
    PhysicsWorld* world = engine.GetSystem<PhysicsWorld>();
    if (!world) return;
    // A world added after the overlay was shown starts recording here.
    world->SetRecordingRays(true);
    LineSink sink(lines);
    world->DrawDebug(sink);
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

void InstallBotPathLines(Engine& engine) {
  RenderSystem* rs = engine.GetSystem<RenderSystem>();
  if (!rs) return;
  rs->debugOverlay().SetVisible(true);
  rs->debugOverlay().AddLineSource("bot", [&engine](DebugLines& lines) {
    const ScenarioPlayer* player = engine.GetSystem<ScenarioPlayer>();
    if (!player) return;
    const std::vector<Vec3>& path = player->bot().path();
    const Color line(1.0f, 0.8f, 0.1f), mark(1.0f, 0.3f, 0.1f);
    const Vec3 lift(0.0f, 0.1f, 0.0f);
    for (size_t i = 0; i < path.size(); ++i) {
      Vec3 p = path[i] + lift;
      if (i + 1 < path.size()) lines.Add(p, path[i + 1] + lift, line);
      lines.Add(p - Vec3(0.2f, 0, 0), p + Vec3(0.2f, 0, 0), mark);
      lines.Add(p - Vec3(0, 0, 0.2f), p + Vec3(0, 0, 0.2f), mark);
    }
  });
}

}  // namespace dw
