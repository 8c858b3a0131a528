// A chapter map written as scene data: the map bakes when the scene comes alive and its
// monster chases the player by the fields the file gives.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "platform/data/content_library.h"

using namespace dw;
using dwtest::NavTest;

namespace {

// Loads a map, a monster and a player from scene text and lets the monster walk to the player. The
// wall covers x from -5 to 5 at z = 0, between the monster at z = -8 and the player at z = 8, so
// the chase works only on a baked mesh. No destination is set in code: the follower component
// takes it from the object its target names.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Map",
     "components": [{"type": "NavMeshSurface", "layerMask": {"value": -1}}],
     "children": [
       {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
       {"name": "Wall", "transform": {"position": [0, 1, 0]},
        "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]},
       {"name": "Monster", "transform": {"position": [0, 0, -8]},
        "components": [
          {"type": "PathAgent", "maxSpeed": 6, "acceleration": 0, "canMove": true},
          {"type": "DestinationFollower", "target": "Player"}
        ]}
     ]},
    {"name": "Player", "transform": {"position": [0, 0, 8]}}
  ]
})";

TEST_F(NavTest, MapAndMonsterFromSceneDataChaseThePlayer) {
  // The scene text names components by type, so the types have to be registered before it is
  // loaded.
  RegisterPhysicsTypes();
  RegisterNavTypes();
  auto& content = engine().AddSystem<ContentLibrary>(0, "unused");
  auto scene = content.LoadSceneText("chase.json", kScene);
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  SceneObject* monster = engine().Find("Map/Monster");
  ASSERT_NE(monster, nullptr);
  auto* agent = monster->GetComponent<PathAgent>();
  ASSERT_TRUE(engine().Find("Map")->GetComponent<NavMeshSurface>()->hasMesh());
  EXPECT_EQ(agent->maxSpeed, 6.0f);
  Step();
  EXPECT_NEAR(glm::length(agent->velocity()), 6.0f, 0.01f) << "no acceleration: full speed at once";
  // The player stands still, so the chase ends when the agent arrives.
  WalkUntilArrived(*agent);
  EXPECT_LT(glm::distance(monster->transform()->position(), Vec3(0, 0, 8)), 0.05f);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
