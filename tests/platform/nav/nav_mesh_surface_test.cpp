// Baking maps: which colliders count, the agent size of the project settings, copies of maps,
// maps with nothing to walk on, and the debug overlay.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "nav_fixture.h"

using namespace dw;
using dwtest::NavTest;

namespace {

// Bakes small maps and checks the result by asking for walkable points, comparing polygon counts,
// walking agents across and recording debug lines. A map is filled while inactive and bakes when
// it is activated, so whatever should shape the mesh has to be in place before that; a later
// change needs an explicit Bake. The table tests run their cases in one engine at the same spot,
// so a pass destroys what it built and steps a frame before the next begins. Project settings and
// the mesh folder belong to the navigation system, not to a map, and carry over between passes.
class SurfaceTest : public NavTest {};

TEST_F(SurfaceTest, OnlyStaticCollidersOfActiveObjectsBlockTheFloor) {
  // A 2 × 3 × 2 pillar stands on the floor at the origin; the floor under it is walkable only
  // when the pillar is left out of the bake (its top is too small to keep).
  struct Case {
    const char* name;
    std::function<void(NavTest&, SceneObject* map, Collider* pillar)> tweak;
    bool blocks;
  };
  const Case cases[] = {
      {"static box", [](NavTest&, SceneObject*, Collider*) {}, true},
      {"static sphere",
       [](NavTest& t, SceneObject* map, Collider* pillar) {
         // The pillar is switched off so that only the ball can block. With radius 1.2 around y =
         // 1 it dips 0.2 into the floor and cuts it in a circle of about 0.66 (the root of 1.44 -
         // 1).
         pillar->SetEnabled(false);
         t.Child(map, "Ball", {0, 1, 0})->AddComponent<SphereCollider>()->SetRadius(1.2f);
       },
       true},
      {"static capsule",
       [](NavTest& t, SceneObject* map, Collider* pillar) {
         pillar->SetEnabled(false);
         auto* c = t.Child(map, "Post", {0, 1.5f, 0})->AddComponent<CapsuleCollider>();
         c->SetRadius(1);
         c->SetHeight(3);
       },
       true},
      {"scaled box",
       [](NavTest&, SceneObject*, Collider* pillar) {
         // 0.5 × 4, 1 × 3 and 0.5 × 4 give the same 2 × 3 × 2 pillar again, this time through the
         // transform's scale.
         static_cast<BoxCollider*>(pillar)->SetSize({0.5f, 1, 0.5f});
         pillar->transform()->SetLocalScale({4, 3, 4});
       },
       true},
      {"trigger", [](NavTest&, SceneObject*, Collider* pillar) { pillar->SetIsTrigger(true); }, false},
      {"disabled collider", [](NavTest&, SceneObject*, Collider* pillar) { pillar->SetEnabled(false); },
       false},
      {"inactive object",
       [](NavTest&, SceneObject*, Collider* pillar) { pillar->gameObject()->SetActive(false); }, false},
      {"rigid body",
       [](NavTest&, SceneObject*, Collider* pillar) {
         // Gravity is off so that the pillar does not fall away; the presence of a body alone
         // decides the case.
         pillar->gameObject()->AddComponent<Rigidbody>()->SetUseGravity(false);
       },
       false},
      {"kinematic body above it",
       [](NavTest& t, SceneObject* map, Collider* pillar) {
         SceneObject* cart = t.Child(map, "Cart", {0, 0, 0});
         cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
         // The pillar has no body of its own here, only its parent has one, so the bake must look
         // up the hierarchy. The cart stands at the origin, which leaves the pillar where it was.
         pillar->transform()->SetParent(cart->transform());
       },
       false},
      {"character controller",
       [](NavTest& t, SceneObject* map, Collider* pillar) {
         pillar->SetEnabled(false);
         t.Child(map, "Someone", {0, 1, 0})->AddComponent<CharacterController>();
       },
       false},
      {"layer left out by the mask",
       [](NavTest&, SceneObject* map, Collider* pillar) {
         pillar->gameObject()->SetLayer(8);
         // The mask has every bit set except bit 8, the pillar's layer. The surface is added here,
         // while the map is still inactive, so that the mask is set before the bake.
         map->AddComponent<NavMeshSurface>()->layerMask = LayerMask{static_cast<int32_t>(~(1u << 8))};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* map = NewMap();
    Floor(map);
    Collider* pillar = Box(map, "Pillar", {0, 1.5f, 0}, {2, 3, 2});
    c.tweak(*this, map, pillar);
    // The mask case has already added its surface; adding another would bake without that mask.
    auto* surface = map->GetComponent<NavMeshSurface>();
    if (!surface) surface = map->AddComponent<NavMeshSurface>();
    map->SetActive(true);
    ASSERT_TRUE(surface->hasMesh());
    Vec3 hit;
    // The pillar reaches 1 unit out from the origin, so a search of 0.3 cannot find the floor
    // beside it. Finding nothing therefore means the spot is blocked.
    EXPECT_EQ(!surface->SamplePosition({0, 0, 0}, 0.3f, hit), c.blocks);
    EXPECT_TRUE(surface->SamplePosition({6, 0, 6}, 0.3f, hit)) << "the open floor is walkable";
    engine().Destroy(map);
    Step();
  }
}

// Each case is judged twice, by the partial flag of the path and by the distance left to the goal,
// and both must agree with `reaches`.
TEST_F(SurfaceTest, ProjectAgentSizeDecidesWhereAgentsGo) {
  // A walker at x = -8 heads for x = 8 over whatever stands at x = 0.
  struct Case {
    const char* name;
    NavigationSettings settings;
    std::function<void(NavTest&, SceneObject*)> build;
    bool reaches;
  };
  // Starts from the defaults and changes what the case is about, so that no setting leaks in from
  // the case before.
  auto with = [](auto change) {
    NavigationSettings s;
    change(s);
    return s;
  };
  auto step = [](float height) {
    return [height](NavTest& t, SceneObject* map) {
      // Centred at half its height, the box rests on the floor: a step of 0.3 has its centre at
      // 0.15 and its top at 0.3.
      t.Box(map, "Step", {4, height / 2, 0}, {8, height, 20});  // x 0..8, the goal on top
    };
  };
  auto ramp = [](float degrees) {
    return [degrees](NavTest& t, SceneObject* map) {
      // A plank from the floor at x = 0 up towards x = 8, whose top rises at `degrees`.
      float length = 8.0f / std::cos(degrees * kDeg2Rad);
      // The plank is centred under the middle of its slope. For 20 degrees the length is 8 / cos
      // 20° ≈ 8.51 and the centre height 4 × tan 20° - 0.05 ≈ 1.41; the 0.05 is half the
      // thickness, which brings the top down to about floor level at x = 0.
      BoxCollider* b =
          t.Child(map, "Ramp", {4, 4 * std::tan(degrees * kDeg2Rad) - 0.05f, 0})->AddComponent<BoxCollider>();
      b->SetSize({length, 0.1f, 20});
      b->transform()->SetEulerAngles({0, 0, degrees});
    };
  };
  auto gap = [](float width) {
    return [width](NavTest& t, SceneObject* map) {
      // For a width of 1.6 the boxes cover z from -10.8 to -0.8 and from 0.8 to 10.8. They pass
      // the floor's edges at ±10, so the opening is the only way through: radius 0.5 leaves 0.6 to
      // walk in, radius 1 would need 2.
      t.Box(map, "Left", {0, 1, -5 - width / 2}, {2, 2, 10});
      t.Box(map, "Right", {0, 1, 5 + width / 2}, {2, 2, 10});
    };
  };
  const Case cases[] = {
      {"step lower than the climb", with([](NavigationSettings& s) { s.agentClimb = 0.4f; }), step(0.3f),
       true},
      {"step higher than the climb", with([](NavigationSettings& s) { s.agentClimb = 0.2f; }), step(0.3f),
       false},
      {"ramp within the slope", with([](NavigationSettings& s) { s.agentSlope = 45; }), ramp(20), true},
      {"ramp steeper than the slope", with([](NavigationSettings& s) { s.agentSlope = 15; }), ramp(20),
       false},
      {"gap wider than the agent", with([](NavigationSettings& s) { s.agentRadius = 0.5f; }), gap(1.6f),
       true},
      {"gap narrower than the agent", with([](NavigationSettings& s) { s.agentRadius = 1.0f; }), gap(1.6f),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before Open, since the bake takes the agent size from these settings.
    nav->SetSettings(c.settings);
    SceneObject* map = NewMap();
    Floor(map, 20, 20, {0, 0, 0});
    Floor(map, 20, 20, {20, 0, 0})->transform()->SetPosition({20, -10.5f, 0});  // far below: nothing
    c.build(*this, map);
    Open(map);
    PathAgent* agent = Agent("Walker", {-8, 0, 0});
    Vec3 goal{7, 0, 0};
    // The height of the ground at x = 7 depends on the case, 0.3 on the step and about 2.55 on the
    // ramp, so the search starts at y = 3 with a reach of 4 and the goal becomes the point it
    // finds.
    ASSERT_TRUE(map->GetComponent<NavMeshSurface>()->SamplePosition({7, 3, 0}, 4, goal));
    agent->SetDestination(goal);
    WalkUntilArrived(*agent, 30);
    // Expected in the failing cases too: an agent that is cut off from its goal arrives at the end
    // of its partial path.
    EXPECT_TRUE(agent->hasArrived());
    EXPECT_EQ(!agent->isPathPartial(), c.reaches);
    EXPECT_EQ(glm::distance(agent->transform()->position(), goal) < 0.05f, c.reaches);
    engine().Destroy(map);
    engine().Destroy(agent->gameObject());
    Step();
  }
}

TEST_F(SurfaceTest, CopyOfAMapBakesItsOwnMeshWhereItIsPlaced) {
  SceneObject* original = NewMap();
  Floor(original);
  Box(original, "Wall", {0, 1, 0}, {8, 2, 1});
  NavMeshSurface* first = Open(original);
  SceneObject* copy = engine().Instantiate(*original, Vec3(100, 0, 0), Quat(1, 0, 0, 0));
  auto* second = copy->GetComponent<NavMeshSurface>();
  ASSERT_TRUE(second->hasMesh());
  EXPECT_EQ(second->polygonCount(), first->polygonCount());
  Vec3 hit;
  EXPECT_TRUE(second->SamplePosition({105, 0, 5}, 0.3f, hit));
  // This point lies on the original's floor. If the copy had kept the original's mesh, it would be
  // found here.
  EXPECT_FALSE(second->SamplePosition({5, 0, 5}, 0.3f, hit));
  // The wall of the copy covers x from 96 to 104 at z = 0, so the straight way between the two
  // points is closed.
  PathAgent* agent = Agent("Walker", {100, 0, -6}, copy);
  agent->SetDestination({100, 0, 6});
  WalkUntilArrived(*agent);
  EXPECT_LT(glm::distance(agent->transform()->position(), Vec3(100, 0, 6)), 0.05f);
}

TEST_F(SurfaceTest, MapWithNothingToWalkOnSaysSoOnceAndItsAgentsStandStill) {
  SceneObject* map = NewMap();
  Box(map, "Post", {0, 5, 0}, {0.5f, 10, 0.5f});  // too narrow to stand on
  NavMeshSurface* surface = Open(map);
  EXPECT_FALSE(surface->hasMesh());
  EXPECT_EQ(log.Count("NavMeshSurface on \"Map\": no navigation mesh"), 1)
      << (log.lines().empty() ? "" : log.lines()[0]);
  PathAgent* agent = Agent("Walker", {3, 0, 0}, map);
  agent->SetDestination({-3, 0, 0});
  Step(60);
  EXPECT_EQ(agent->transform()->position(), Vec3(3, 0, 0));
  EXPECT_FALSE(agent->isOnNavMesh());
  // The one line comes from the bake; an agent that has a destination but no mesh must not add its
  // own, even over 60 frames.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SurfaceTest, RebakeTakesInAColliderAddedLater) {
  SceneObject* map = NewMap();
  Floor(map);
  NavMeshSurface* surface = Open(map);
  PathAgent* agent = Agent("Walker", {0, 0, -6});
  // Added after the map was opened, so the first mesh still runs straight through this spot until
  // Bake is called.
  Box(map, "Wall", {0, 1, 0}, {8, 2, 1});
  ASSERT_TRUE(surface->Bake());
  agent->SetDestination({0, 0, 6});
  bool crossed = false;
  for (int f = 0; f < 600 && !agent->hasArrived(); ++f) {
    Step();
    Vec3 p = agent->transform()->position();
    // The wall covers 4 by 0.5 to each side of the origin. The test area is 0.1 smaller so that
    // brushing the edge does not count as crossing.
    crossed = crossed || (std::abs(p.x) < 3.9f && std::abs(p.z) < 0.4f);
  }
  EXPECT_TRUE(agent->hasArrived());
  EXPECT_FALSE(crossed);
}

// A shipped mesh is used when it was baked from the map as it is; a missing, stale or damaged
// one is baked anew with one log line. Agents walk the same way on a loaded mesh.
TEST_F(SurfaceTest, AShippedMeshIsUsedOnlyWhenItMatchesTheMap) {
  // The process id keeps test runs that go on at the same time apart, and clearing the folder
  // first removes what an aborted run may have left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dw_nav_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  auto build = [&](const char* name, float wallX) {
    SceneObject* map = NewMap(name);
    Floor(map);
    Box(map, "Wall", {wallX, 1, 0}, {12, 2, 0.4f});
    return map;
  };
  // The wall is 12 long, so it covers x from -10 to 2 here and from -9 to 3 when it is moved. This
  // map stays open for the whole test, as the source from which good files are written.
  NavMeshSurface* baked = Open(build("Ship", -4));
  ASSERT_TRUE(baked->hasMesh());
  std::string error;
  ASSERT_TRUE(baked->WriteMeshFile(folder.string(), error)) << error;
  EXPECT_EQ(baked->CheckMeshFile(folder.string()), "");
  const std::filesystem::path file = folder / "Ship.navmesh";

  // Set only now, after the first map has been baked and written, so that later maps look for
  // their file here.
  nav->SetBakedMeshFolder(folder.string());
  struct Case {
    const char* name;
    float wallX;
    std::function<void()> damage;
    bool used;
    const char* why;
  };
  const Case cases[] = {
      {"the same map", -4, [] {}, true, ""},
      {"the wall moved", -3, [] {}, false, "baked from other geometry or settings"},
      {"a byte changed", -4,
       [&] {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         // Overwrites one byte in place. The file keeps its length, so only a look at its contents
         // can tell that it changed.
         f.seekp(200);
         f.put('\x7f');
       },
       false, "damaged"},
      {"cut short", -4, [&] { std::filesystem::resize_file(file, 20); }, false, "too short"},
      {"missing", -4, [&] { std::filesystem::remove(file); }, false, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Writes a good file again, which undoes the damage of the case before. The new damage must
    // then be done before Open, because the map looks for its file as it bakes.
    ASSERT_TRUE(baked->WriteMeshFile(folder.string(), error)) << error;
    c.damage();
    NavMeshSurface* surface = Open(build("Ship", c.wallX));
    ASSERT_TRUE(surface->hasMesh());
    EXPECT_EQ(surface->loadedFromFile(), c.used);
    // A file that fits is taken silently; one that is turned down is reported once, and the map
    // still gets a mesh.
    EXPECT_EQ(log.Count("Ship.navmesh not used"), c.used ? 0 : 1);
    if (!c.used) {
      ASSERT_FALSE(log.lines().empty());
      EXPECT_NE(log.lines()[0].find(c.why), std::string::npos) << log.lines()[0];
    }
    // The wall blocks the straight line on either mesh; the agent walks around its free end.
    PathAgent* agent = Agent("Walker", {-6, 0, -4}, surface->gameObject());
    agent->SetDestination({-6, 0, 4});
    WalkUntilArrived(*agent);
    EXPECT_TRUE(agent->hasArrived());
    surface->gameObject()->SetActive(false);
    engine().Destroy(surface->gameObject());
    Step();
  }
  std::filesystem::remove_all(folder);
}

// Keeps the lines in the order they were drawn, so that a test can sort them by colour and follow
// a path from segment to segment.
class LineRecorder : public NavDebugDraw {
 public:
  void DrawLine(Vec3 from, Vec3 to, Color color) override { lines.push_back({from, to, color}); }
  struct Line {
    Vec3 from, to;
    Color color;
  };
  std::vector<Line> lines;
};

TEST_F(SurfaceTest, DebugDrawShowsTheMeshOutlineAndThePathAhead) {
  SceneObject* map = NewMap();
  Floor(map);
  Box(map, "Wall", {0, 1, 0}, {8, 2, 1});
  Open(map);
  PathAgent* agent = Agent("Walker", {0, 0, -6});
  agent->SetDestination({0, 0, 6});
  // Gives the agent a frame to find its path; the path is part of what is drawn.
  Step();
  LineRecorder recorder;
  nav->DrawDebug();  // no drawer: nothing happens
  nav->SetDebugDraw(&recorder);
  nav->DrawDebug();
  int border = 0;
  std::vector<LineRecorder::Line> path;
  for (const auto& l : recorder.lines) {
    if (l.color == NavDebugColors::kMeshBorder) {
      ++border;
      EXPECT_NEAR(l.from.y, 0.0f, 0.15f);
      // The mesh stops about an agent radius inside the floor's edge at 10, near 9.5; 0.1 is left
      // for the voxels.
      EXPECT_LE(std::abs(l.from.x), 9.6f);
    }
    if (l.color == NavDebugColors::kPath) path.push_back(l);
  }
  // Four sides of the floor and four of the hole make at least 8 segments.
  EXPECT_GE(border, 8) << "the floor's outline and the hole the wall leaves";
  ASSERT_GE(path.size(), 2u) << "round the wall's end";
  EXPECT_LT(glm::distance(path.front().from, agent->transform()->position()), 0.01f);
  EXPECT_LT(glm::distance(path.back().to, Vec3(0, 0, 6)), 0.05f);
  // Each segment starts exactly where the one before ended, so the path has no breaks.
  for (size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i].from, path[i - 1].to);
  // The recorder is a local object and the navigation system outlives it, so the pointer must be
  // taken back before the test returns.
  nav->SetDebugDraw(nullptr);
}

}  // namespace
