// Walking, the ground test, gravity and jumping of the player from the game's own template, on
// the real character controller; and the three trigger volumes that act on the player.
#include <cmath>

#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"
#include "player/box_speed_player.h"
#include "player_fixture.h"
#include "ui/ui_manager.h"

using dw::Vec2;
using dw::Vec3;

namespace playertest {
namespace {

constexpr Vec3 kSpawnVelocity{0.0f, -40.0f, 0.0f};

TEST_F(PlayerTest, JumpsOnlyWhenGroundedAtRootFortyWithNoDoubleJump) {
  LoadRoom();
  game::PlayerMovement& p = *player();
  p.velocity = kSpawnVelocity;  // as the game controller sets it at every spawn
  Run(1.0);
  EXPECT_EQ(p.velocity, kSpawnVelocity) << "standing does not touch the spawn velocity";
  EXPECT_EQ(Plays("Jump"), 0);

  // Mid-air presses of the jump button (the HUD's Jump) and of Space do nothing, and play nothing.
  Key(dw::Key::Space, true);
  Step();
  EXPECT_FLOAT_EQ(p.velocity.y, std::sqrt(40.0f)) << "√(2 × -2 × -10)";
  EXPECT_EQ(Plays("Jump"), 1);
  Key(dw::Key::Space, false);
  StepUntil([&] { return !p.isGrounded; }, 60);
  ASSERT_FALSE(p.isGrounded);
  Step(6);
  const float rising = p.velocity.y;
  EXPECT_LT(rising, std::sqrt(40.0f));
  p.Jump();
  Key(dw::Key::Space, true);
  Step();
  Key(dw::Key::Space, false);
  Step();
  EXPECT_LT(p.velocity.y, rising) << "gravity goes on: no second jump";
  EXPECT_EQ(Plays("Jump"), 1) << "no sound mid-air";

  // The landing speed of the jump stays: the capsule keeps being pressed down by it.
  StepUntil([&] { return p.isGrounded; }, 240);
  ASSERT_TRUE(p.isGrounded);
  const float landing = p.velocity.y;
  EXPECT_LT(landing, -std::sqrt(40.0f)) << "the walking lift of 0.1 × speed lengthens the flight";
  Run(0.5);
  EXPECT_EQ(p.velocity.y, landing);
  EXPECT_TRUE(p.isGrounded);
}

TEST_F(PlayerTest, AFansWindBendsWalkingAlongWorldZ) {
  LoadRoom();
  game::PlayerMovement& p = *player();
  const float speed = p.speed;
  struct Case {
    const char* what;
    bool fan;
    bool keyboard;
    Vec2 stick;
    float zFactor;  // of speed, per second
  };
  const Case cases[] = {
      {"no wind, stick forward", false, false, {0, 1}, 1.0f},
      {"standing in the wind, stick", true, false, {0, 0}, -0.1f},
      {"standing in the wind, keyboard", true, true, {0, 0}, -0.01f},
      {"walking towards +Z in the wind", true, false, {0, 1}, 0.5f},
      {"walking towards -Z in the wind", true, false, {0, -1}, -1.2f},
      {"walking sideways in the wind", true, false, {1, 0}, -0.1f},
  };
  constexpr int kFrames = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Teleport({0, 0.1f, 0});
    p.velocity = kSpawnVelocity;
    p.checkMoveFan = c.fan;
    p.editor = c.keyboard;
    stick().SetInput(c.stick);
    Step(2);
    const Vec3 from = p.transform()->position();
    Step(kFrames);
    const float seconds = kFrames * kFrame;
    const float expected = c.zFactor * speed * seconds;
    const float oneFrame = std::max(std::fabs(c.zFactor), 0.01f) * speed * kFrame;
    EXPECT_NEAR(p.transform()->position().z - from.z, expected, oneFrame);
    EXPECT_NEAR(p.transform()->position().y, from.y, 0.02f) << "stays on the floor";
  }
  stick().SetInput(Vec2(0.0f));
}

TEST_F(PlayerTest, TheGroundTestNeverCountsThePlayersOwnCapsule) {
  LoadRoom();
  game::PlayerMovement& p = *player();
  const int playerLayer = dw::NameToLayer("Player");
  ASSERT_GE(playerLayer, 0);
  EXPECT_EQ(p.gameObject()->layer(), playerLayer);
  EXPECT_FALSE(p.groundLayer.Contains(playerLayer));
  EXPECT_TRUE(p.isGrounded);

  // High above the floor the sphere at the feet still lies inside the capsule.
  Teleport({0, 30, 0});
  p.velocity = Vec3(0.0f);
  Step(2);
  EXPECT_TRUE(dw::Physics::CheckSphere(p.groundCheck->position(), p.distance, dw::LayerMask::Everything()))
      << "the sphere reaches into the capsule";
  EXPECT_FALSE(p.isGrounded);
  EXPECT_LT(p.velocity.y, 0.0f) << "airborne: gravity counts";
}

TEST_F(PlayerTest, TheDeadZoneLosesTheRunAndKeepsTheMap) {
  LoadRoom();
  game::GameController& gc = *game::GameController::ins;
  gc.inGame = true;
  dw::Ref<dw::SceneObject> map = &Object("Map");
  dw::Ref<dw::SceneObject> hud = &Object("UI/GamePlay");
  Teleport({12, -20, 0});
  player()->velocity = Vec3(0.0f);
  Step(3);
  EXPECT_FALSE(gc.inGame);
  ASSERT_TRUE(map) << "deactivated, not destroyed";
  EXPECT_FALSE(map->activeSelf());
  EXPECT_FALSE(hud->activeSelf()) << "the lose screen replaced the HUD";
}

TEST_F(PlayerTest, ACheckpointMovesTheReviveGroupOnce) {
  LoadRoom();
  game::GameController& gc = *game::GameController::ins;
  dw::Ref<dw::SceneObject> checkpoint = &Object("Map/Checkpoint");
  Teleport({12, 0.1f, 10});
  Step(3);
  EXPECT_EQ(gc.vtSpawnAgain, 2);
  EXPECT_FALSE(checkpoint) << "destroyed: it fires once";
}

TEST_F(PlayerTest, TheSpeedZoneSetsASpeedFromThePlayerSpeedAndGoesOut) {
  LoadRoom();
  game::GameController& gc = *game::GameController::ins;
  dw::SceneObject& zone = Object("Map/SpeedZone");
  struct Case {
    int speedFlash;
    float speedBefore;
    float speedAfter;
  };
  // Whatever the speed was (a rewarded boost, a catch), the zone starts from speedPlayer.
  const Case cases[] = {{0, 30.0f, 1.2f * 15.0f}, {0, 3.0f, 1.2f * 15.0f}, {1, 30.0f, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speedFlash " << c.speedFlash << " from " << c.speedBefore);
    Teleport({0, 0.1f, 0});
    Step(2);
    zone.SetActive(true);
    zone.GetComponent<game::BoxSpeedPlayer>()->speedFlash = c.speedFlash;
    Object("Map/SpeedSign").SetActive(false);
    player()->speed = c.speedBefore;
    Teleport({12, 0.1f, -10});
    Step(3);
    EXPECT_FLOAT_EQ(player()->speed, c.speedAfter);
    EXPECT_FALSE(zone.activeSelf()) << "a second pass is impossible";
    EXPECT_TRUE(Object("Map/SpeedSign").activeSelf());
  }
  EXPECT_EQ(gc.speedPlayer, 15.0f);
}

}  // namespace
}  // namespace playertest
