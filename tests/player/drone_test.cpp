// The drone in the game scene, flying in the first test map: hanging still, flying along its
// camera pivot, the checkpoints and the teleport button, the Z latch, the ghost, a prop it knocks away, the
// monster reveal, and the switch between player and drone.

#include <gmock/gmock.h>

#include <cmath>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "game_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/core/trace.h"
#include "platform/data/content_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera_blender.h"
#include "platform/render/virtual_camera.h"
#include "platform/services/local_services.h"
#include "player/add_force.h"
#include "player_fixture.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

namespace {

using dw::Vec3;
using playertest::kFrame;

// Flight speed in metres per second that the tests expect; every expected distance below is built
// from it.
constexpr float kSpeed = 15.0f;
// Tolerance for a measured flight: a key press or release may count one frame early or late. At 60
// frames a second this is 15 / 60 = 0.25 m.
constexpr float kSlack = kSpeed * kFrame;  // one frame of flight
// Where the drone hangs once the chapter has started. The first test checks it, and later ones
// place props and expected distances relative to it.
constexpr Vec3 kDroneStart{1.5f, 1.5f, -4.0f};

// Runs each test in the real game scene with chapter 0 started, the player in control and the
// drone idle. Tests hand control over with Switch(), feed keys or touches, step whole frames and
// then compare positions or object states.
class DroneTest : public playertest::PlayerTest {
 protected:
  // The order matters: the services provide the content library, the scene provides the `ins`
  // singletons used right after its first frame, and the HUD is shown before the chapter starts.
  // The drone props come last, into a running chapter, and 30 frames let everything settle.
  void SetUp() override {
    dw::LocalServicesOptions options;
    options.contentFolder = DW_CONTENT_DIR;
    options.dataFolder = dataDir_;
    auto services = dw::InstallLocalServices(engine(), options);
    ASSERT_TRUE(services) << services.error();
    auto* content = engine().GetSystem<dw::ContentLibrary>();
    auto scene = dwtest::LoadGameSceneWithTestRooms(*content);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
    Step(1, kFrame);
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    controller().PlayChapter(0);
    auto props = content->LoadScene(DW_PLAYER_TEST_DATA "/drone_props.json");
    ASSERT_TRUE(props) << props.error();
    engine().InstantiateAll(**props);
    Step(30, kFrame);
  }
  // These accessors look the object up on every call, so they follow whatever the controller
  // currently holds.
  game::GameController& controller() { return *game::GameController::ins; }
  game::DroneMovement& drone() { return *controller().droneMovement; }
  game::PlayerMovement& walker() { return *controller().playerMovement; }
  Vec3 DroneAt() { return drone().transform()->position(); }
  /// Hands control to the drone (or back) and lets one frame pass.
  void Switch() {
    // ChangeDrone() takes no direction, it toggles. A test has to keep count of its calls: after
    // an even number the player is in control again.
    controller().ChangeDrone();
    Step(1, kFrame);
  }
  /// Turns the drone's view: pitch > 0 looks up.
  void LookUp(float pitchDegrees, float yawDegrees = 0.0f) {
    // The target's x grows downwards, so LookUp(30) stores -30. It is an absolute angle, not a
    // turn added to the last one: LookUp(0) levels the view again, and leaving out the yaw sets it
    // back to 0.
    drone().setCamControl->tempCamTarget = dw::Vec2(-pitchDegrees, yawDegrees);
    Step(1, kFrame);
  }
  /// Flies the drone to `at` through its own controller, as a flight would.
  void FlyTo(Vec3 at) {
    // Move() takes an offset rather than a destination, hence the subtraction. The two frames
    // afterwards give triggers at the new place time to react.
    drone().controller->Move(at - DroneAt());
    Step(2, kFrame);
  }
  dw::VirtualCamera* LiveCamera() { return controller().cameraBlender->activeVirtualCamera(); }
};

// Covers both states, because a drone that is merely idle and one that is steered without input
// could drift for different reasons. The 1 mm tolerance also catches a slow sink.
TEST_F(DroneTest, WithNoInputTheDroneHangsStillSteeredOrNot) {
  EXPECT_NEAR(glm::distance(DroneAt(), kDroneStart), 0.0f, 1e-3f) << "idle from its start";
  Step(60, kFrame);
  EXPECT_NEAR(glm::distance(DroneAt(), kDroneStart), 0.0f, 1e-3f) << "idle for a second";
  Switch();
  Step(60, kFrame);
  EXPECT_NEAR(glm::distance(DroneAt(), kDroneStart), 0.0f, 1e-3f) << "steered for a second";
}

// Forward flight follows the pivot's pitch, so it climbs or dives. Sideways flight ignores pitch,
// since pitching turns about the sideways axis itself, and only a roll tilts it.
TEST_F(DroneTest, TheDroneFliesAtItsSpeedAlongThePivotsAxes) {
  struct Case {
    const char* what;
    dw::Key key;
    float pitch, roll;
    Vec3 velocity;
  };
  // With the speed of 15, a pitch of 30 up gives a climb of 7.5 and a forward part of about 12.99;
  // 20 down gives about -5.13 and 14.10. The total speed stays 15.
  const float s30 = std::sin(glm::radians(30.0f)), c30 = std::cos(glm::radians(30.0f));
  const float s20 = std::sin(glm::radians(20.0f)), c20 = std::cos(glm::radians(20.0f));
  const Case cases[] = {
      {"forward, level", dw::Key::W, 0, 0, {0, 0, kSpeed}},
      {"forward, pitched up 30", dw::Key::W, 30, 0, {0, kSpeed * s30, kSpeed * c30}},
      {"forward, pitched down 20", dw::Key::W, -20, 0, {0, -kSpeed * s20, kSpeed * c20}},
      {"sideways, level", dw::Key::D, 0, 0, {kSpeed, 0, 0}},
      {"sideways, pitched up 30", dw::Key::D, 30, 0, {kSpeed, 0, 0}},
      {"sideways, pitched down 20", dw::Key::D, -20, 0, {kSpeed, 0, 0}},
      {"sideways, rolled 30", dw::Key::D, 0, 30, {kSpeed * c30, kSpeed * s30, 0}},
  };
  // Long enough to stand out from the tolerance: at 60 frames a second, 12 frames cover 3 m
  // against a slack of 0.25 m.
  constexpr int kFrames = 12;
  Switch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same spot, so the flights do not add up and carry the drone out of
    // the free space.
    drone().transform()->SetPosition(kDroneStart);
    if (c.roll != 0.0f) {
      // The look only pitches and yaws; a roll comes from outside, with the look switched off.
      drone().setCamControl->SetEnabled(false);
      drone().camTarget->transform()->SetEulerAngles(Vec3(0.0f, 0.0f, c.roll));
      Step(1, kFrame);
    } else {
      LookUp(c.pitch);
    }
    // Taken after the view has turned, so only movement caused by the key is measured.
    const Vec3 from = DroneAt();
    Key(c.key, true);
    Step(kFrames, kFrame);
    Key(c.key, false);
    Step(1, kFrame);
    const Vec3 flown = DroneAt() - from;
    const Vec3 want = c.velocity * (kFrames * kFrame);
    EXPECT_NEAR(flown.x, want.x, kSlack);
    EXPECT_NEAR(flown.y, want.y, kSlack);
    EXPECT_NEAR(flown.z, want.z, kSlack);
    // The zeros in the table are written as literals, so the exact comparison is reliable. The
    // slack above would let a climb of 0.2 m pass; this check does not.
    if (c.velocity.y == 0.0f) {
      EXPECT_NEAR(flown.y, 0.0f, 1e-3f) << "no change of height at all";
    }
    // Runs for every case, though only a rolled one switched the look off. Without it, a case
    // added after a rolled one could not set its pitch through LookUp().
    drone().setCamControl->SetEnabled(true);
  }
}

// First the drone and then the player enter checkpoints, and afterwards the teleport button is
// tried for both ids. By then control is back with the player, so the button moves a drone that
// nobody is steering.
TEST_F(DroneTest, OnlyThePlayerArmsCheckpointsAndTheLastOneEnteredWins) {
  game::MapController& map = *game::MapController::ins;
  EXPECT_EQ(map.locationTeleport, 0);
  Switch();
  FlyTo({5, 3, -4});
  EXPECT_TRUE(Object("CheckHigh").activeSelf()) << "the drone does not arm a checkpoint";
  EXPECT_EQ(map.locationTeleport, 0);
  Switch();
  Teleport({-5, 0.1f, -2});
  Step(5, kFrame);
  EXPECT_FALSE(Object("CheckB").activeSelf());
  EXPECT_TRUE(Object("CheckA").activeSelf()) << "B arms the next one";
  // This 1 is what gives the later 0 its meaning, because 0 is also the value the map starts with.
  EXPECT_EQ(map.locationTeleport, 1);
  Teleport({-5, 0.1f, 2});
  Step(5, kFrame);
  EXPECT_FALSE(Object("CheckA").activeSelf());
  EXPECT_TRUE(Object("CheckNone").activeSelf());
  EXPECT_EQ(map.locationTeleport, 0) << "A was entered last";

  for (const int id : {0, 1}) {
    SCOPED_TRACE(id);
    // Set directly, so the button is tested for each id without walking through the checkpoints
    // again. The id is the index into the map's drone spawn points.
    map.locationTeleport = id;
    game::UIManager::ins->gamePlay->ChangeLocationDron();
    Step(2, kFrame);
    const Vec3 point = map.pointSpawnDrone[static_cast<size_t>(id)]->position();
    EXPECT_NEAR(glm::distance(DroneAt(), point), 0.0f, 1e-3f) << "the teleport button puts it there";
  }
}

// One press of Z is enough: the flag is checked after the key is released and again after control
// went to the player and came back.
TEST_F(DroneTest, ZLatchesTheKeyboardAxesForTheDronesLifetime) {
  Switch();
  EXPECT_FALSE(drone().editor);
  Key(dw::Key::Z, true);
  Step(1, kFrame);
  Key(dw::Key::Z, false);
  Step(1, kFrame);
  EXPECT_TRUE(drone().editor);
  Switch();
  Step(10, kFrame);
  Switch();
  EXPECT_TRUE(drone().editor) << "still latched after a round trip to the player";

  // Latched, the on-screen stick alone no longer flies it; the keyboard axes do.
  const dw::Vec2 at{400, 500};
  const Vec3 from = DroneAt();
  // A drag of 150 pixels held for 12 frames. Unlatched input could fly the drone with it; here the
  // drone must not move by more than a millimetre.
  input().FeedTouch(dw::TouchPhase::Began, 0, at);
  input().FeedTouch(dw::TouchPhase::Moved, 0, at + dw::Vec2(0, 150));
  Step(12, kFrame);
  input().FeedTouch(dw::TouchPhase::Ended, 0, at + dw::Vec2(0, 150));
  Step(1, kFrame);
  EXPECT_NEAR(glm::distance(DroneAt(), from), 0.0f, 1e-3f);
  Key(dw::Key::W, true);
  Step(12, kFrame);
  Key(dw::Key::W, false);
  Step(1, kFrame);
  // The keyboard axes ramp up, so the flight is shorter than a full stick's but clearly forward.
  EXPECT_GT(DroneAt().z - from.z, 0.5f);
  // Full speed for all 12 frames is the ceiling, 3 m at 60 frames a second, plus one frame of
  // slack.
  EXPECT_LE(DroneAt().z - from.z, kSpeed * 12 * kFrame + kSlack);
}

TEST_F(DroneTest, FlyingIntoAPushablePropKnocksItAwayFromThePlayer) {
  // The player stands 2 m behind the drone's start; a prop hangs 1.5 m ahead of it, in line.
  Teleport({kDroneStart.x, 0.1f, kDroneStart.z - 2.0f});
  Step(2, kFrame);
  dw::SceneObject* prop = engine().CreateObject("Crate");
  prop->transform()->SetPosition(kDroneStart + Vec3(0.0f, 0.0f, 1.5f));
  prop->AddComponent<dw::BoxCollider>()->SetSize(Vec3(0.6f));
  auto* rb = prop->AddComponent<dw::Rigidbody>();
  // Without gravity the prop stays at the drone's height, and any speed it has later comes from
  // the contact.
  rb->SetUseGravity(false);
  auto* push = prop->AddComponent<game::AddForce>();
  push->drone = true;
  Step(1, kFrame);
  Switch();
  // Trace lines are flushed before counting, so an impact from the frame just stepped is not
  // missed.
  auto impacts = [&] {
    dw::Trace::Flush();
    return Plays("PropImpact");
  };
  const int before = impacts();
  Key(dw::Key::W, true);
  // Stops at the first impact; 60 frames is only the limit for a miss. The near face of the prop
  // is 1.2 m ahead, under five frames of flight at 60 frames a second.
  StepUntil([&] { return impacts() > before; }, 60, kFrame);
  Key(dw::Key::W, false);
  ASSERT_EQ(impacts(), before + 1) << "the drone reached the prop";
  Step(2, kFrame);
  const Vec3 away = glm::normalize(prop->transform()->position() - walker().transform()->position());
  const Vec3 v = rb->velocity();
  // A dot product above 0.9 allows the prop to stray about 26 degrees from the line leading away
  // from the player.
  EXPECT_GT(glm::dot(glm::normalize(v), away), 0.9f);
  EXPECT_GT(glm::length(v), push->force) << "the knock, not only the drone's shove";
  Step(30, kFrame);
  EXPECT_EQ(impacts(), before + 1) << "one touch, one knock";
  dw::Destroy(prop);
  Step(1, kFrame);
}

// The player goes first, because the ghost is gone once the drone has touched it. Then the player
// is moved aside, so only the drone can be the cause.
TEST_F(DroneTest, TheGhostVanishesWhenTheDroneTouchesIt) {
  Teleport({1.5f, 0.1f, -1.5f});
  Step(5, kFrame);
  EXPECT_TRUE(Object("Ghost").activeSelf()) << "the player walking through leaves it";
  Teleport({0, 0.1f, -5});
  Step(2, kFrame);
  Switch();
  Key(dw::Key::W, true);
  // At 60 frames a second 15 frames are 3.75 m, from z = -4 to about -0.25. That is past the ghost
  // and past the -1 checked below, so a drone stopped by the ghost would fail.
  Step(15, kFrame);
  Key(dw::Key::W, false);
  Step(1, kFrame);
  EXPECT_FALSE(Object("Ghost").activeSelf());
  EXPECT_GT(DroneAt().z, -1.0f) << "and the drone flies on through where it was";
}

// The player visits the trigger first and must change nothing, neither the object nor the volume.
// The drone then flies to the same spot, and the voice gets quieter without a single play being
// traced.
TEST_F(DroneTest, TheRevealSwapsTheMonstersLooksAndTurnsTheVoiceDownWithoutPlayingIt) {
  dw::AudioSource& voice = *Object("AudioManager/Effects/MorvikVoice").GetComponent<dw::AudioSource>();
  const float before = voice.volume;
  Teleport({5, 0.1f, 4});
  Step(5, kFrame);
  EXPECT_TRUE(Object("Reveal").activeSelf()) << "the player does not set it off";
  Teleport({0, 0.1f, -5});
  Step(2, kFrame);
  EXPECT_FLOAT_EQ(voice.volume, before);
  Switch();
  FlyTo({5, 1.5f, 4});
  EXPECT_FALSE(Object("MorvikOld").activeSelf());
  EXPECT_TRUE(Object("MorvikNew").activeSelf());
  EXPECT_FLOAT_EQ(voice.volume, 0.15f);
  EXPECT_EQ(Plays("MorvikVoice"), 0);
  EXPECT_FALSE(Object("Reveal").activeSelf()) << "it fires once";
}

// W is pressed once in each mode for the same 12 frames. Each time the one in control must move
// and the other must stay within a millimetre.
TEST_F(DroneTest, ChangeDroneThereAndBackMovesTheViewAndLeavesTheDroneWhereItWas) {
  dw::VirtualCamera* playerCam = LiveCamera();
  ASSERT_NE(playerCam, nullptr);
  // Cameras are told apart by whose transform they hang under, not by name.
  EXPECT_TRUE(playerCam->transform()->IsChildOf(*walker().transform()));
  dw::SceneObject& body = *drone().setCamControl->body->gameObject();
  EXPECT_TRUE(body.activeSelf());

  Switch();
  Step(1, kFrame);
  ASSERT_NE(LiveCamera(), nullptr);
  EXPECT_TRUE(LiveCamera()->transform()->IsChildOf(*drone().transform())) << "the drone's camera is the view";
  EXPECT_FALSE(body.activeSelf()) << "the drone's body is hidden";
  const Vec3 standing = walker().transform()->position();
  Key(dw::Key::W, true);
  Step(12, kFrame);
  Key(dw::Key::W, false);
  Step(1, kFrame);
  EXPECT_NEAR(glm::distance(walker().transform()->position(), standing), 0.0f, 1e-3f)
      << "the player stands still";
  const Vec3 left = DroneAt();
  // About 3 m are expected at 60 frames a second; the lower bound only has to show a real flight.
  EXPECT_GT(left.z - kDroneStart.z, 2.0f) << "the drone flew";

  Switch();
  Step(1, kFrame);
  EXPECT_EQ(LiveCamera(), playerCam) << "the player's view again";
  EXPECT_TRUE(body.activeSelf());
  Key(dw::Key::W, true);
  Step(12, kFrame);
  Key(dw::Key::W, false);
  Step(1, kFrame);
  EXPECT_NEAR(glm::distance(DroneAt(), left), 0.0f, 1e-3f) << "the drone stays where it was";
  // The walk is checked against the controller's own player speed, with one frame of walking as
  // tolerance.
  EXPECT_NEAR(walker().transform()->position().z - standing.z, controller().speedPlayer * 12 * kFrame,
              controller().speedPlayer * kFrame)
      << "the player walks again";
}

}  // namespace
