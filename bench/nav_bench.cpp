// Navigation on a chapter-sized map: a ground floor of rooms with door gaps, crates, pillars,
// and an upper deck reached by a ramp. Reports the bake time of the map (at 100 and 200 units
// a side), the per-frame cost of five agents chasing a target that runs laps through the
// rooms, and heap allocations per steady frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "platform/app/nav_static_colliders.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ChapterMap {
  std::unique_ptr<dw::Engine> engine;
  dw::NavigationSystem* nav = nullptr;
  dw::SceneObject* map = nullptr;
  dw::NavMeshSurface* surface = nullptr;
  dw::Transform* target = nullptr;
  float size = 0;
  float lap = 0;
  int colliders = 0;

  explicit ChapterMap(float side) : size(side) {
    dw::SetLogToStderr(false);
    engine = std::make_unique<dw::Engine>();
    engine->AddSystem<dw::PhysicsWorld>(100);
    dw::RegisterNavigationStaticColliders();
    nav = &dw::NavigationSystem::Install(*engine);
    map = engine->CreateObject("Map");
    map->SetActive(false);
    auto box = [&](dw::Vec3 at, dw::Vec3 extent, float yaw = 0) {
      dw::SceneObject* o = engine->CreateObject("Box", map->transform());
      o->transform()->SetPosition(at);
      o->transform()->SetEulerAngles({0, yaw, 0});
      o->AddComponent<dw::BoxCollider>()->SetSize(extent);
      ++colliders;
    };
    const float half = side / 2;
    box({0, -0.5f, 0}, {side, 1, side});
    // Rooms 12 units across; every wall segment has a door gap of 2 units in its middle.
    constexpr float kRoom = 12.0f;
    for (float line = -half + kRoom; line < half - 1; line += kRoom) {
      for (float from = -half; from < half - 1; from += kRoom) {
        float piece = (kRoom - 2) / 2;
        for (float offset : {piece / 2, kRoom - piece / 2}) {
          box({line, 1.5f, from + offset}, {0.4f, 3, piece});
          box({from + offset, 1.5f, line}, {piece, 3, 0.4f});
        }
      }
    }
    // Crates and pillars scattered over the rooms (a fixed pseudo-random layout).
    unsigned seed = 12345;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < static_cast<int>(side * 1.5f); ++i) {
      dw::Vec3 at{(next() - 0.5f) * (side - 4), 0, (next() - 0.5f) * (side - 4)};
      float s = 0.6f + next() * 1.4f;
      box({at.x, s / 2, at.z}, {s, s, s}, next() * 90);
    }
    for (int i = 0; i < 30; ++i) {
      dw::SceneObject* o = engine->CreateObject("Pillar", map->transform());
      o->transform()->SetPosition({(next() - 0.5f) * (side - 4), 2, (next() - 0.5f) * (side - 4)});
      auto* c = o->AddComponent<dw::CapsuleCollider>();
      c->SetRadius(0.4f);
      c->SetHeight(4);
      ++colliders;
    }
    // An upper deck in one corner and a ramp up to it.
    box({half - 15, 5.75f, half - 15}, {24, 0.5f, 24});
    box({half - 15, 3, half - 33.5f}, {4, 0.3f, 14}, 0);
    map->AddComponent<dw::NavMeshSurface>();
    surface = map->GetComponent<dw::NavMeshSurface>();
    map->SetActive(true);
    lap = half * 0.6f;
  }

  /// Five chasers at the corners of the laps and the centre, fed by followers.
  void AddChasers() {
    target = engine->CreateObject("Player")->transform();
    MoveTarget(0);
    const dw::Vec3 starts[] = {{-lap, 0, -lap}, {lap, 0, -lap}, {-lap, 0, lap}, {lap, 0, lap}, {0, 0, 2}};
    for (dw::Vec3 s : starts) {
      dw::SceneObject* o = engine->CreateObject("Monster");
      o->transform()->SetPosition(s);
      o->AddComponent<dw::PathAgent>()->maxSpeed = 5;
      o->AddComponent<dw::DestinationFollower>()->target = target;
    }
  }

  /// The target runs laps of radius `lap` at 4 units per second.
  void MoveTarget(double time) {
    double angle = time * 4.0 / lap;
    target->SetPosition(
        {static_cast<float>(lap * std::cos(angle)), 0, static_cast<float>(lap * std::sin(angle))});
  }
};

// The bake runs on worker threads: the time column is the wall clock, the CPU column the CPU
// time of every thread of the process.
void BM_BakeChapterMap(benchmark::State& state) {
  ChapterMap m(static_cast<float>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m.surface->Bake());
  state.SetLabel("wall time; CPU of all threads");
  state.counters["colliders"] = m.colliders;
  state.counters["polygons"] = m.surface->polygonCount();
}

// Chapter start with the shipped mesh: the map's geometry is collected and hashed, and the mesh
// loads from its file instead of being baked.
void BM_LoadShippedChapterMap(benchmark::State& state) {
  ChapterMap m(static_cast<float>(state.range(0)));
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("dw_nav_bench_" + std::to_string(getpid()))).string();
  std::string error;
  if (!m.surface->WriteMeshFile(folder, error)) state.SkipWithError(error.c_str());
  m.nav->SetBakedMeshFolder(folder);
  for (auto _ : state) benchmark::DoNotOptimize(m.surface->Bake());
  state.counters["from file"] = m.surface->loadedFromFile() ? 1 : 0;
  state.counters["polygons"] = m.surface->polygonCount();
  std::filesystem::remove_all(folder);
}

void BM_FiveChasersNavigationOnly(benchmark::State& state) {
  // The navigation system's own frame: followers hand over, agents plan and walk.
  ChapterMap m(static_cast<float>(state.range(0)));
  m.AddChasers();
  double time = 0;
  for (int i = 0; i < 600; ++i) {  // warm: agents placed, paths planned, lists grown
    time += kFrame;
    m.MoveTarget(time);
    m.engine->Frame(kFrame);
  }
  long long news0 = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    time += kFrame;
    m.MoveTarget(time);
    m.nav->Advance(kFrame, kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
}

void BM_FiveChasersWholeFrame(benchmark::State& state) {
  // Whole engine frames (physics included) for the allocation count of a steady frame.
  ChapterMap m(static_cast<float>(state.range(0)));
  m.AddChasers();
  double time = 0;
  for (int i = 0; i < 600; ++i) {
    time += kFrame;
    m.MoveTarget(time);
    m.engine->Frame(kFrame);
  }
  long long news0 = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    time += kFrame;
    m.MoveTarget(time);
    m.engine->Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_BakeChapterMap)
    ->Arg(100)
    ->Arg(200)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadShippedChapterMap)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveChasersNavigationOnly)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveChasersWholeFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
