// Transforms: Euler conventions, hierarchy, world/local conversions.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/math/math.h"

using dwtest::EngineTest;
using dw::Vec3;

namespace {

TEST(EulerTest, Conventions) {
  struct Case {
    const char* name;
    Vec3 euler;
    Vec3 forward;
  };
  // Angles are degrees, with pitch in x, yaw in y and roll in z. Pitch 30 tips forward down by sin
  // 30 = 0.5 and leaves cos 30 = 0.866 along +Z. In the last case yaw 90 then swings that +Z part
  // to +X, giving (0.866, -0.5, 0).
  const Case cases[] = {
      {"no rotation looks along +Z", {0, 0, 0}, {0, 0, 1}},
      {"yaw 90 turns forward to +X", {0, 90, 0}, {1, 0, 0}},
      {"yaw -90 turns forward to -X", {0, -90, 0}, {-1, 0, 0}},
      {"yaw 180 looks back", {0, 180, 0}, {0, 0, -1}},
      {"pitch 30 looks down", {30, 0, 0}, {0, -0.5f, 0.8660254f}},
      {"pitch -90 looks straight up", {-90, 0, 0}, {0, 1, 0}},
      {"roll does not move forward", {0, 0, 45}, {0, 0, 1}},
      {"pitch then yaw", {30, 90, 0}, {0.8660254f, -0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 f = dw::EulerToQuat(c.euler) * dw::kForward;
    EXPECT_TRUE(dw::Approximately(f, c.forward)) << f.x << " " << f.y << " " << f.z;
  }
  // Roll turns the right axis: positive roll lifts +X towards +Y.
  Vec3 r = dw::EulerToQuat({0, 0, 90}) * dw::kRight;
  EXPECT_TRUE(dw::Approximately(r, Vec3(0, 1, 0)));
}

TEST(EulerTest, RoundTripKeepsAnglesModulo360) {
  // Each pitch stays inside (-90, 90) once turns are taken off: 300 is the same as -60. At exactly
  // 90 either way yaw and roll turn about the same axis and could not be told apart.
  const Vec3 cases[] = {{0, 0, 0},     {10, 20, 30}, {-30, -90, 0}, {45, 270, 180}, {89, 359, 1},
                        {300, 45, 10}, {0, -180, 0}, {60, 0, -120}, {-45, 30, 200}, {15, 720, 0}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Vec3 back = dw::QuatToEuler(dw::EulerToQuat(e));
    // Compares rotations first, since different Euler triples can describe the same one.
    EXPECT_TRUE(dw::Approximately(dw::EulerToQuat(back), dw::EulerToQuat(e)));
    // Angles come back in [0, 360), so -30 returns as 330 and 720 as 0; the last check therefore
    // compares modulo 360.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Pitch within (-90, 90) comes back as written.
    EXPECT_TRUE(dw::AnglesApproximately(back, e, 0.01f));
  }
}

TEST_F(EngineTest, HierarchyWorldAndLocal) {
  auto* parent = engine().CreateObject("Parent")->transform();
  auto* child = engine().CreateObject("Child", parent)->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});
  // Local +Z of the parent is world +X, scaled by 2.
  EXPECT_TRUE(dw::Approximately(child->position(), Vec3(12, 0, 0)));
  EXPECT_TRUE(dw::Approximately(parent->TransformPoint({0, 0, 1}), Vec3(12, 0, 0)));
  // The inverse undoes the steps in reverse: (12, 0, 0) less the position is (2, 0, 0), turned
  // back it is (0, 0, 2), and divided by the scale it is (0, 0, 1).
  EXPECT_TRUE(dw::Approximately(parent->InverseTransformPoint({12, 0, 0}), Vec3(0, 0, 1)));
  EXPECT_TRUE(dw::Approximately(child->forward(), Vec3(1, 0, 0)));
  // A world position is converted to a local one: the offset from the parent is (0, 4, 0), yaw
  // leaves Y alone, and the scale of 2 halves it to (0, 2, 0).
  child->SetPosition({10, 4, 0});
  EXPECT_TRUE(dw::Approximately(child->localPosition(), Vec3(0, 2, 0)));
  EXPECT_TRUE(dw::Approximately(child->lossyScale(), Vec3(2, 2, 2)));
}

TEST_F(EngineTest, SetParentKeepsWorldPoseOrLocalValues) {
  auto* parent = engine().CreateObject("Parent")->transform();
  parent->SetPosition({5, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  auto* a = engine().CreateObject("A")->transform();
  a->SetPosition({5, 0, 3});
  // With true the world pose is kept and the local values are worked out anew. Quat takes w first,
  // so the rotation expected below is the identity, although the parent is turned by 90.
  a->SetParent(parent, true);
  EXPECT_TRUE(dw::Approximately(a->position(), Vec3(5, 0, 3)));
  EXPECT_TRUE(dw::Approximately(a->rotation(), dw::Quat(1, 0, 0, 0)));
  auto* b = engine().CreateObject("B")->transform();
  b->SetLocalPosition({0, 0, 1});
  // With false the local values are kept and the world pose moves: local +Z points along world +X
  // under this parent, so 5 + 1 gives x = 6.
  b->SetParent(parent, false);
  EXPECT_TRUE(dw::Approximately(b->localPosition(), Vec3(0, 0, 1)));
  EXPECT_TRUE(dw::Approximately(b->position(), Vec3(6, 0, 0)));
  EXPECT_EQ(parent->childCount(), 2);
  EXPECT_EQ(parent->GetChild(1), b);
  b->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), b);
  EXPECT_EQ(b->GetSiblingIndex(), 0);
  // A cycle is refused.
  parent->SetParent(a);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_TRUE(log.Contains("its own descendant"));
}

TEST_F(EngineTest, LookAtAndMovingTheParentMovesChildren) {
  auto* eye = engine().CreateObject("Eye")->transform();
  eye->LookAt({10, 0, 0});
  EXPECT_TRUE(dw::Approximately(eye->forward(), Vec3(1, 0, 0)));
  // The eye is at the origin and the target is 10 below and 10 ahead, which makes the pitch 45;
  // looking down is positive.
  eye->LookAt({0, -10, 10});
  EXPECT_NEAR(eye->eulerAngles().x, 45.0f, 1e-3f);  // looking down
  auto* child = engine().CreateObject("Child", eye)->transform();
  // Read before the move: the child's own values are never touched, so only the parent's change
  // can alter its version.
  uint64_t before = child->poseVersion();
  eye->SetPosition({0, 3, 0});
  EXPECT_NE(child->poseVersion(), before);
  EXPECT_TRUE(dw::Approximately(child->position(), Vec3(0, 3, 0)));
}

// engine().Find starts at the roots and Transform::Find at its own children. An inactive object is
// found all the same, and a path whose last part is missing gives null, not the part that did
// match.
TEST_F(EngineTest, FindByPath) {
  auto* map = engine().CreateObject("Map");
  auto* spawns = engine().CreateObject("Spawns", map->transform());
  auto* player = engine().CreateObject("Player", spawns->transform());
  player->SetActive(false);
  EXPECT_EQ(engine().Find("Map/Spawns/Player"), player);
  EXPECT_EQ(engine().Find("Map"), map);
  EXPECT_EQ(engine().Find("Map/Nope"), nullptr);
  EXPECT_EQ(map->transform()->Find("Spawns/Player"), player->transform());
}

}  // namespace
