// A chapter's set dressing looping: 4 fans cycling, 10 flickering roads, 10 blinking lamps, 3
// televisions and 10 scrolling textures. Reports the cost of a frame at 60 frames per second and
// heap allocations per steady frame. Two seconds played after the timed frames count what changed
// (gusts, road flips, lamp colours, lit stickers, scroll offsets); a loop that stopped fails the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/physics/physics_world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween_system.h"
#include "world/set_dressing.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Setup cannot go on without its scene or objects, so the message goes to stderr and the process
// aborts; `[[noreturn]]` lets callers use the checked value straight after the call.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

struct Room {
  std::unique_ptr<dw::Engine> engine;

  // Component types are registered before the scene that uses them is loaded, and the tween,
  // physics and content systems are in place before the first frame.
  Room() {
    dw::SetLogToStderr(false);
    dw::RegisterPlatformTypes();
    dw::RegisterRenderTypes();
    game::RegisterGameTypes();
    engine = std::make_unique<dw::Engine>();
    dw::TweenSystem::Install(*engine);
    engine->AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
    (void)dw::LoadPlatformAssets(DW_CONTENT_DIR);
    auto& content = engine->AddSystem<dw::ContentLibrary>(0, DW_CONTENT_DIR);
    auto scene = content.LoadScene(DW_SET_DRESSING_ROOM);
    if (!scene) Fail(scene.error());
    engine->InstantiateAll(**scene);
    // 600 steps of 1/60 s play ten seconds of game time, so start-up work falls outside the
    // measured frames.
    for (int i = 0; i < 600; ++i) engine->Frame(kFrame);
  }

  dw::SceneObject& Find(const std::string& path) {
    dw::SceneObject* o = engine->Find(path);
    if (!o) Fail("no " + path + " in the set dressing room");
    return *o;
  }
};

/// What the looping set dressing looks like in one frame.
struct Looks {
  std::vector<bool> winds, roads;
  std::vector<dw::Color> lamps, stickers;
  std::vector<dw::Vec2> scrolls;

  // Reads the objects by name in a fixed order, so one index means the same object in two
  // snapshots and they can be compared entry by entry. The strings and vectors built here
  // allocate, so keep it out of the timed loop.
  static Looks Of(Room& room) {
    Looks l;
    for (int i = 0; i < 4; ++i) l.winds.push_back(room.Find("Wind" + std::to_string(i)).activeSelf());
    for (int i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i);
      l.roads.push_back(room.Find("Road" + n).GetComponent<dw::MeshRenderer>()->enabled());
      l.lamps.push_back(room.Find("Lamp" + n).GetComponent<game::ChangeLampMove>()->lightLamp->color);
      l.scrolls.push_back(
          room.Find("Scroll" + n).GetComponent<dw::MeshRenderer>()->material()->mainTextureOffset);
    }
    for (int i = 0; i < 3; ++i)
      for (const auto& sticker :
           room.Find("Tivi" + std::to_string(i)).GetComponent<game::TiviFlickers>()->stickerTivi)
        l.stickers.push_back(sticker->color);
    return l;
  }
};

// Compares by position up to the shorter length with exact inequality, so a slight colour shift
// counts as much as a flip. For example, {0, 1, 1} against {1, 1, 0} gives 2.
template <class T>
int Changed(const std::vector<T>& a, const std::vector<T>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

void BM_SetDressingFrame(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count: the scene is loaded and warmed up once, and later calls carry on from its
  // current state.
  static Room room;
  long long frames = 0;
  const long long news0 = dwbench::Allocations();
  for (auto _ : state) {
    room.engine->Frame(kFrame);
    ++frames;
  }
  // Worked out before the two seconds below, whose snapshots allocate and would be counted too.
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);

  // Two seconds more, counting the changes from frame to frame.
  int gusts = 0, roads = 0, lamps = 0, stickers = 0, scrolls = 0;
  Looks before = Looks::Of(room);
  for (int i = 0; i < 120; ++i) {
    room.engine->Frame(kFrame);
    Looks now = Looks::Of(room);
    // Only a wind going from off to on counts: off, on, on, off, on is two gusts, where Changed
    // would add up to three.
    for (size_t f = 0; f < now.winds.size(); ++f) gusts += now.winds[f] && !before.winds[f] ? 1 : 0;
    roads += Changed(before.roads, now.roads);
    lamps += Changed(before.lamps, now.lamps);
    stickers += Changed(before.stickers, now.stickers);
    scrolls += Changed(before.scrolls, now.scrolls);
    before = std::move(now);
  }
  state.counters["gusts_2s"] = gusts;
  state.counters["road_flips_2s"] = roads;
  state.counters["lamp_changes_2s"] = lamps;
  state.counters["sticker_changes_2s"] = stickers;
  // Each total covers all objects of its kind, so this trips when a whole kind stood still for 120
  // frames.
  if (gusts == 0 || roads == 0 || lamps == 0 || stickers == 0 || scrolls == 0)
    state.SkipWithError("a set dressing loop has stopped");
}

}  // namespace

BENCHMARK(BM_SetDressingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
