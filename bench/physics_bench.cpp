// Physics on a chapter-sized world: 600 static boxes, 40 triggers along a corridor, one
// character controller walking through them every frame, 10 dynamic boxes, one ray and one
// sphere check per frame. Reports the cost per frame at 60 frames per second and per physics
// step, Bullet's own stepSimulation beside it, and heap allocations per steady frame (all of
// them, and those Bullet's allocator made because a free list ran empty). Beside it, a
// controller shoving 20 dynamic bodies about a walled pen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/internal/bullet_allocator.h"
#include "platform/physics/internal/bullet_world.h"
#include "platform/physics/physics.h"

namespace {

long long BulletHeapBlocks() { return static_cast<long long>(dw::BulletMemory().heapAllocations); }

constexpr float kFrame = 1.0f / 60.0f;

// Walks the controller up and down the corridor and asks the two queries of a player's frame.
class Walker : public dw::Component {
  DW_COMPONENT(Walker, dw::Component)
 public:
  void Update() override {
    auto* cc = gameObject()->GetComponent<dw::CharacterController>();
    dw::Vec3 p = transform()->position();
    if (p.x > 78.0f) direction = -1.0f;
    if (p.x < -78.0f) direction = 1.0f;
    cc->Move(dw::Vec3(direction * 6.0f, 0.1f, 0.0f) * dw::Time::deltaTime);
    cc->Move(dw::Vec3(0.0f, -10.0f, 0.0f) * dw::Time::deltaTime);
    dw::RaycastHit hit;
    hits += dw::Physics::Raycast(p + dw::Vec3(0, 0.8f, 0), dw::Vec3(direction, -0.2f, 0.0f), hit, 10.0f);
    grounded += dw::Physics::CheckSphere(p - dw::Vec3(0, 1.0f, 0), 0.4f);
  }
  float direction = 1.0f;
  long long hits = 0, grounded = 0;
};

struct ChapterWorld {
  std::unique_ptr<dw::Engine> engine;
  dw::PhysicsWorld* world = nullptr;
  Walker* walker = nullptr;

  ChapterWorld() {
    dw::SetLogToStderr(false);
    engine = std::make_unique<dw::Engine>();
    world = &engine->AddSystem<dw::PhysicsWorld>(0);
    auto box = [&](dw::Vec3 at, dw::Vec3 size, bool trigger) {
      dw::SceneObject* o = engine->CreateObject("Box");
      o->transform()->SetPosition(at);
      auto* b = o->AddComponent<dw::BoxCollider>();
      b->SetSize(size);
      b->SetIsTrigger(trigger);
      return o;
    };
    box({0, -0.5f, 0}, {200, 1, 60}, false);  // the floor
    int statics = 1;
    for (int i = 0; statics < 600; ++i) {  // pillars and wall blocks either side of the corridor
      float x = -98.0f + static_cast<float>(i % 50) * 4.0f;
      float z = (i / 50 % 2 == 0 ? 1.0f : -1.0f) * (3.0f + static_cast<float>(i / 100) * 4.0f);
      box({x, 1.5f, z}, {1, 3, 1}, false);
      ++statics;
    }
    for (int i = 0; i < 40; ++i) box({-78.0f + static_cast<float>(i) * 4.0f, 1, 0}, {2, 2, 3}, true);
    for (int i = 0; i < 10; ++i) {
      dw::SceneObject* crate = box({-20.0f + static_cast<float>(i) * 4.0f, 0.5f, 8.0f}, {1, 1, 1}, false);
      crate->AddComponent<dw::Rigidbody>();
    }
    dw::SceneObject* player = engine->CreateObject("Player");
    player->transform()->SetPosition({-70, 1.1f, 0});
    player->AddComponent<dw::CharacterController>();
    walker = player->AddComponent<Walker>();
    for (int i = 0; i < 600; ++i) engine->Frame(kFrame);  // warm: boxes settle, pairs and pools fill
  }
};

void BM_ChapterFrame(benchmark::State& state) {
  ChapterWorld w;
  long long frames = 0;
  long long news0 = dwbench::Allocations(), bullet0 = BulletHeapBlocks();
  for (auto _ : state) {
    w.engine->Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["bullet_allocs_per_frame"] =
      static_cast<double>(BulletHeapBlocks() - bullet0) / static_cast<double>(frames);
  state.counters["contact_pairs"] = w.world->contactPairCount();
  benchmark::DoNotOptimize(w.walker->hits);
}

void BM_ChapterPhysicsStep(benchmark::State& state) {
  ChapterWorld w;
  double simulation = 0.0;
  long long steps = 0;
  for (auto _ : state) {
    // The controller's move of a frame, then the step (sync, simulate, write back, contacts).
    w.walker->Update();
    w.world->FixedStep(0.02f);
    simulation += w.world->lastSimulationSeconds();
    ++steps;
  }
  double bulletUs = simulation / static_cast<double>(steps) * 1e6;
  state.counters["bullet_stepSimulation_us"] = bulletUs;
}

void BM_ChapterStepOnly(benchmark::State& state) {
  // Our whole step (sync of 650 colliders, simulate, write back, contacts) with the controller
  // standing still: the glue's overhead over Bullet's own step.
  ChapterWorld w;
  double simulation = 0.0;
  long long steps = 0;
  for (auto _ : state) {
    w.world->FixedStep(0.02f);
    simulation += w.world->lastSimulationSeconds();
    ++steps;
  }
  state.counters["bullet_stepSimulation_us"] = simulation / static_cast<double>(steps) * 1e6;
}

void BM_BulletStepOnly(benchmark::State& state) {
  // The same world with nothing of ours around the step: Bullet's own cost.
  ChapterWorld w;
  btDiscreteDynamicsWorld& bullet = w.world->impl().world;
  for (auto _ : state) bullet.stepSimulation(0.02f, 0, 0.02f);
}

void BM_GlueOverBulletSideBySide(benchmark::State& state) {
  // Our whole step and Bullet's bare step of the same world, one after the other in each
  // iteration, so both see the same machine load and caches: the ratio is the glue's cost.
  ChapterWorld w;
  btDiscreteDynamicsWorld& bullet = w.world->impl().world;
  double ours = 0.0, bare = 0.0, inside = 0.0;
  long long steps = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.world->FixedStep(0.02f);
    auto t1 = std::chrono::steady_clock::now();
    bullet.stepSimulation(0.02f, 0, 0.02f);
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
    inside += w.world->lastSimulationSeconds();
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["our_step_us"] = ours / n * 1e6;
  state.counters["bullet_alone_us"] = bare / n * 1e6;
  state.counters["bullet_inside_ours_us"] = inside / n * 1e6;
  state.counters["ratio"] = ours / bare;
}

// Walks back and forth across a pen, turning every two seconds whatever it met.
class PropPusher : public dw::Component {
  DW_COMPONENT(PropPusher, dw::Component)
 public:
  void Update() override {
    auto* cc = gameObject()->GetComponent<dw::CharacterController>();
    clock += dw::Time::deltaTime;
    if (clock > 2.0f) {
      clock = 0.0f;
      direction = -direction;
      lane = -lane;
    }
    cc->Move(dw::Vec3(direction * 6.0f, 0.1f, lane) * dw::Time::deltaTime);
    cc->Move(dw::Vec3(0.0f, -10.0f, 0.0f) * dw::Time::deltaTime);
  }
  float clock = 0.0f, direction = 1.0f, lane = 0.7f;
};

// A walled pen 14 by 8 with 20 dynamic bodies in it and a controller walking about: balls and
// crates of 1 kg that it shoves (every fifth a 500 kg crate that blocks), or all of them heavy.
struct PropPen {
  std::unique_ptr<dw::Engine> engine;
  dw::PhysicsWorld* world = nullptr;

  explicit PropPen(bool allHeavy) {
    dw::SetLogToStderr(false);
    engine = std::make_unique<dw::Engine>();
    world = &engine->AddSystem<dw::PhysicsWorld>(0);
    auto object = [&](dw::Vec3 at) {
      dw::SceneObject* o = engine->CreateObject("Prop");
      o->transform()->SetPosition(at);
      return o;
    };
    auto box = [&](dw::Vec3 at, dw::Vec3 size) {
      dw::SceneObject* o = object(at);
      o->AddComponent<dw::BoxCollider>()->SetSize(size);
      return o;
    };
    box({0, -0.5f, 0}, {40, 1, 40});
    box({7.5f, 1, 0}, {1, 2, 10});
    box({-7.5f, 1, 0}, {1, 2, 10});
    box({0, 1, 4.5f}, {16, 2, 1});
    box({0, 1, -4.5f}, {16, 2, 1});
    for (int i = 0; i < 20; ++i) {
      const dw::Vec3 at{-6.0f + static_cast<float>(i % 5) * 3.0f, 0.5f,
                        -2.5f + static_cast<float>(i / 5) * 1.7f};
      dw::SceneObject* o = nullptr;
      if (i % 2 == 0) {
        o = object(at);
        o->AddComponent<dw::SphereCollider>()->SetRadius(0.3f);
      } else {
        o = box(at, {0.8f, 0.8f, 0.8f});
      }
      o->AddComponent<dw::Rigidbody>()->SetMass(allHeavy || i % 5 == 4 ? 500.0f : 1.0f);
    }
    dw::SceneObject* player = object({0, 1.1f, 0});
    player->AddComponent<dw::CharacterController>();
    player->AddComponent<PropPusher>();
    for (int i = 0; i < 600; ++i) engine->Frame(kFrame);  // warm: pairs and pools fill
  }
};

void BM_ControllerAmongDynamicBodies(benchmark::State& state) {
  // Arg 0: light props shoved about; Bullet allocates when a shoved prop wakes or falls asleep
  // (its broadphase entry changes tree) and when two props first meet. Arg 1: all heavy.
  PropPen pen(state.range(0) != 0);
  long long frames = 0;
  long long news0 = dwbench::Allocations(), bullet0 = BulletHeapBlocks();
  for (auto _ : state) {
    pen.engine->Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - news0) / static_cast<double>(frames);
  state.counters["bullet_allocs_per_frame"] =
      static_cast<double>(BulletHeapBlocks() - bullet0) / static_cast<double>(frames);
  state.counters["contact_pairs"] = pen.world->contactPairCount();
}

}  // namespace

BENCHMARK(BM_ControllerAmongDynamicBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlueOverBulletSideBySide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterStepOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStepOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
