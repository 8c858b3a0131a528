// Five chasing monsters on a chapter-sized navigation mesh (80 x 80 units of rooms with door
// gaps): the per-frame cost of their physics-step logic alone, and of whole engine frames (their
// logic, the agents and followers, the animators), with heap allocations per steady frame. The
// player runs laps through the rooms; the monsters' isEndGame is set (as during a lift ride) so
// they chase for ever without catching, the distance tests included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controllers.h"
#include "platform/anim/animator_system.h"
#include "platform/app/nav_static_colliders.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "player/player_movement.h"
#include "world/enemy_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSide = 80.0f;

struct ChaseHall {
  std::unique_ptr<dw::Engine> engine;
  dw::NavigationSystem* nav = nullptr;
  dw::Transform* player = nullptr;
  std::vector<game::EnemyController*> monsters;
  float lap = kSide * 0.3f;
  double time = 0;

  ChaseHall() {
    dw::SetLogToStderr(false);
    auto loaded = dw::AnimatorControllers::LoadFolder(DW_CONTENT_DIR "/anim");
    if (!loaded) dw::LogLine(loaded.error());
    engine = std::make_unique<dw::Engine>();
    engine->AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);
    dw::AnimatorSystem::Install(*engine);
    dw::RegisterNavigationStaticColliders();
    nav = &dw::NavigationSystem::Install(*engine);
    dw::SceneObject* map = engine->CreateObject("Map");
    map->SetActive(false);
    auto box = [&](dw::Vec3 at, dw::Vec3 extent) {
      dw::SceneObject* o = engine->CreateObject("Box", map->transform());
      o->transform()->SetPosition(at);
      o->AddComponent<dw::BoxCollider>()->SetSize(extent);
    };
    const float half = kSide / 2;
    box({0, -0.5f, 0}, {kSide, 1, kSide});
    constexpr float kRoom = 16.0f;
    for (float line = -half + kRoom; line < half - 1; line += kRoom) {
      for (float from = -half; from < half - 1; from += kRoom) {
        const float piece = (kRoom - 3) / 2;
        for (float offset : {piece / 2, kRoom - piece / 2}) {
          box({line, 1.5f, from + offset}, {0.4f, 3, piece});
          box({from + offset, 1.5f, line}, {piece, 3, 0.4f});
        }
      }
    }
    map->AddComponent<dw::NavMeshSurface>();
    map->SetActive(true);

    // The game controller and the player only need to be there: both stay inactive, the player's
    // transform is moved by hand.
    dw::SceneObject* managers = engine->CreateObject("Managers");
    managers->SetActive(false);
    auto* gc = managers->AddComponent<game::GameController>();
    dw::SceneObject* body = engine->CreateObject("player");
    body->SetActive(false);
    gc->playerMovement = body->AddComponent<game::PlayerMovement>();
    gc->inGame = true;
    game::GameController::ins = gc;
    player = body->transform();
    MovePlayer();

    const dw::Vec3 starts[] = {{-lap, 0, -lap}, {lap, 0, -lap}, {-lap, 0, lap}, {lap, 0, lap}, {0, 0, 2}};
    for (dw::Vec3 s : starts) {
      dw::SceneObject* o = engine->CreateObject("Monster");
      o->SetActive(false);
      o->transform()->SetPosition(s);
      auto* agent = o->AddComponent<dw::PathAgent>();
      agent->maxSpeed = 5;
      auto* follower = o->AddComponent<dw::DestinationFollower>();
      auto* anim = o->AddComponent<dw::Animator>();
      anim->controller = dw::AnimatorControllers::Find("monsters/monster");
      auto* m = o->AddComponent<game::EnemyController>();
      m->agent = agent;
      m->follower = follower;
      m->anim = anim;
      m->monsterName = game::MonsterName::CHASE;
      o->SetActive(true);
      m->isEndGame = true;
      monsters.push_back(m);
    }
  }

  /// The player runs laps of radius `lap` at 4 units per second.
  void MovePlayer() {
    const double angle = time * 4.0 / lap;
    player->SetPosition(
        {static_cast<float>(lap * std::cos(angle)), 0, static_cast<float>(lap * std::sin(angle))});
  }

  void Frame() {
    time += kFrame;
    MovePlayer();
    engine->Frame(kFrame);
  }
};

void BM_FiveChasersLogic(benchmark::State& state) {
  // The monsters' own physics-step logic: target, catch test, can-move and "Run".
  ChaseHall h;
  for (int i = 0; i < 600; ++i) h.Frame();
  const long long allocs0 = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    h.time += kFrame;
    h.MovePlayer();
    for (game::EnemyController* m : h.monsters) m->FixedUpdate();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - allocs0) / static_cast<double>(frames);
}

void BM_FiveChasersWholeFrame(benchmark::State& state) {
  // Whole engine frames: the monsters' logic, agents and followers, animators, physics.
  ChaseHall h;
  for (int i = 0; i < 600; ++i) h.Frame();
  const long long allocs0 = dwbench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    h.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(dwbench::Allocations() - allocs0) / static_cast<double>(frames);
  float moved = 0;
  for (game::EnemyController* m : h.monsters)
    moved += glm::distance(m->transform()->position(), h.player->position());
  state.counters["mean_gap"] = moved / static_cast<float>(h.monsters.size());
}

}  // namespace

BENCHMARK(BM_FiveChasersLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveChasersWholeFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
