/*
 * Moves the player, a drone and a chair probe into the trigger volumes of a story room and checks
 * the subtitles, sounds, camera cuts, lamps and movements that follow. A timed test first waits
 * for a sign that the volume has fired, such as a disabled collider, a locked look or a sound, and
 * measures from that frame, so the time needed to notice the entry is not counted. Waits chain:
 * each one begins at the frame where the last ended. The final test needs no room and checks the
 * hint tables directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera_blender.h"
#include "platform/ui/text.h"
#include "player_fixture.h"
#include "world/box_rotation_camera.h"
#include "world/fan.h"
#include "world/speech.h"
#include "world/story_boxes.h"

namespace {

using playertest::kFrame;

// Subtitles are compared as whole strings, so spaces and punctuation count, including the space
// before the final mark in this one.
const char* kHint1 = "这个地方太大了, 我需要支持.譬如说无人机 !";
const char* kColourOrder = "彩色数字... 1 2 3 4... 这是颜色的顺序吗?";
const char* kCannonFirst = "大炮和火箭... 我知道如何使用它. 但是这个怪物... 是乌龟还是壁虎... 或者两者兼有 ?";
const char* kCannonSecond = "用你的舌头去打大炮,很奇怪!并且不得不射击很多次来处理它, 太难了 !";
const char* kNotAlive = "天哪...这不是活物,是吗?";
const char* kNoClue = "这里没有任何暗示.还有其他办法吗?";

class StoryTest : public playertest::PlayerTest {
 protected:
  StoryTest() {
    dw::AnimatorSystem::Install(engine());
    LoadRoom("story_room.json");
    CaptureTrace("audio,story");
  }

  std::string Subtitle() { return Object("UI/GamePlay/Subtitles/Text").GetComponent<dw::Text>()->text; }
  // A volume that has fired switches its collider off while its object may stay active, so the
  // collider is what tells whether it can fire again.
  bool Armed(const std::string& box) {
    return Object("Map/" + box).GetComponent<dw::BoxCollider>()->enabled();
  }
  bool Active(const std::string& path) { return Object(path).activeSelf(); }
  /// The player's look and controls are taken away (the look pivot is off).
  bool Locked() { return !look().camTarget->gameObject()->activeSelf(); }
  // 0 means the view jumps between cameras; the cuts raise it to 0.5 s for their own blends.
  float Blend() { return game::GameController::ins->cameraBlender->defaultBlendTime; }
  /// Puts the player's feet in the middle of volume `box`.
  void PlayerInto(const std::string& box) {
    const dw::Vec3 at = Object("Map/" + box).transform()->position();
    // Only x and z come from the volume. The feet go near the floor, so a volume hanging above the
    // player's body would not be touched.
    Teleport({at.x, 0.05f, at.z});
  }
  /// Moves the kinematic stand-in `who` (Drone or ChairProbe) into volume `box` or to `at`.
  void MoveTo(const std::string& who, dw::Vec3 at) { Object("Map/" + who).transform()->SetPosition(at); }
  void Into(const std::string& who, const std::string& box) {
    MoveTo(who, Object("Map/" + box).transform()->position());
  }
  /// Seconds of whole frames until `done` holds (negative when it never does within `limit`).
  double Until(const std::function<bool()>& done, double limit) {
    // The condition is tested before the first step, so one that already holds gives 0. A limit of
    // 1.0 tests frames 0 to 60.
    for (int f = 0; f <= static_cast<int>(limit * 60.0); ++f) {
      if (done()) return f * static_cast<double>(kFrame);
      Step(1, kFrame);
    }
    // Negative, so that it fails both an ASSERT_GE against 0 and a comparison with an expected
    // delay.
    return -1.0;
  }
};

// One and a half frames, 0.025 s: a delay may be off by one frame but not by two.
constexpr double kSlack = 1.5 / 60.0;

TEST_F(StoryTest, TheDroneLeavesAPlayerHintArmedAndThePlayerThenGetsIt) {
  Into("Drone", "Hint1");
  Run(0.5);
  EXPECT_TRUE(Armed("Hint1"));
  EXPECT_EQ(Subtitle(), "");
  EXPECT_EQ(Plays("map1VoiceC1"), 0);

  PlayerInto("Hint1");
  Run(0.2);
  EXPECT_FALSE(Armed("Hint1"));
  EXPECT_EQ(Subtitle(), kHint1);
  EXPECT_EQ(Plays("map1VoiceC1"), 1);
}

TEST_F(StoryTest, ThePlayerLeavesTheColourOrderHintToTheDroneWhichGetsIt2sAfterEntering) {
  PlayerInto("Hint12");
  Run(0.5);
  EXPECT_TRUE(Armed("Hint12"));
  EXPECT_EQ(Subtitle(), "");

  // The player leaves first, so that the drone's entry is the only one left to fire the volume.
  Teleport({0, 0.05f, -8});
  Run(0.2);
  Into("Drone", "Hint12");
  // Disarming marks the entry; the 2 s below are counted from that frame.
  const double entered = Until([&] { return !Armed("Hint12"); }, 1.0);
  ASSERT_GE(entered, 0.0);
  const double shown = Until([&] { return Subtitle() == kColourOrder; }, 3.0);
  EXPECT_NEAR(shown, 2.0, kSlack);
  EXPECT_EQ(Plays("voiceCharacter11"), 1);
}

// The drone's hints: the volume, the seconds from entry to the subtitle, the subtitle and voice.
struct DroneHintCase {
  const char* box;
  double delay;
  const char* text;
  const char* voice;
};

TEST_F(StoryTest, DroneHintsDisarmAtOnceAndShowAfterTheirDelay) {
  const std::vector<DroneHintCase> cases{
      {"Hint10", 0.0, "禁止无人机进入通风口 ? 这意味着... 无人机可以飞入 ..", "voiceCharacter7"},
      {"Hint12", 2.0, kColourOrder, "voiceCharacter11"}};
  for (const DroneHintCase& c : cases) {
    SCOPED_TRACE(c.box);
    Into("Drone", c.box);
    ASSERT_GE(Until([&] { return !Armed(c.box); }, 1.0), 0.0);
    EXPECT_NEAR(Until([&] { return Subtitle() == c.text; }, 3.0), c.delay, kSlack);
    EXPECT_EQ(Plays(c.voice), 1);
    // The drone leaves the volume and the room settles before the next hint is entered.
    MoveTo("Drone", {-3, 1, -8});
    Run(0.2);
  }
}

TEST_F(StoryTest, TheDoorVolumeClosesTheDoorBehindThePlayerOnce) {
  dw::Transform* door = Object("Map/Door").transform();
  const dw::Vec3 start = door->localPosition();
  PlayerInto("CloseDoor");
  Run(0.2);
  EXPECT_EQ(Plays("CollectItem"), 1);
  EXPECT_FALSE(Armed("CloseDoor"));
  // Checked in two stages after the entry: by about 1.4 s the door has moved more than one unit,
  // and by 2.4 s the door sound has played.
  Run(1.2);
  EXPECT_GT(glm::length(door->localPosition() - start), 1.0f) << "the object movement has run";
  Run(1.0);
  EXPECT_EQ(Plays("OpenDoor"), 1) << "the door movement has run";
  Teleport({0, 0.05f, -8});
  Run(0.2);
  // A second entry must leave the sound count at 1, since the first one disarmed the volume.
  PlayerInto("CloseDoor");
  Run(0.2);
  EXPECT_EQ(Plays("CollectItem"), 1);
}

TEST_F(StoryTest, TheCleaningHintHidesItsObjectsAndShowsItsSubtitle) {
  ASSERT_TRUE(Active("Map/Scribble"));
  PlayerInto("Hint3");
  Run(0.2);
  EXPECT_FALSE(Active("Map/Scribble"));
  EXPECT_EQ(Subtitle(), "这个地方需要打扫");
  EXPECT_EQ(Plays("map1VoiceC6"), 1);
}

TEST_F(StoryTest, TheSilentHintLeavesAnEarlierVoicePlaying) {
  PlayerInto("Hint1");
  Run(0.2);
  ASSERT_TRUE(Object("Audio/Speech/map1VoiceC1").GetComponent<dw::AudioSource>()->isPlaying());
  PlayerInto("Hint8");
  Run(0.2);
  EXPECT_EQ(Subtitle(), kNotAlive);
  // Stops and isPlaying are both checked, because a voice that was stopped and started again would
  // also be playing.
  EXPECT_EQ(Stops("map1VoiceC1"), 0);
  EXPECT_TRUE(Object("Audio/Speech/map1VoiceC1").GetComponent<dw::AudioSource>()->isPlaying());
}

TEST_F(StoryTest, TheCannonHintShowsItsSecondLine5Point3sAfterTheFirst) {
  PlayerInto("Hint13");
  ASSERT_GE(Until([&] { return Subtitle() == kCannonFirst; }, 1.0), 0.0);
  EXPECT_EQ(Plays("voiceCharacter12"), 1);
  // Timed from the frame that showed the first line, not from the entry.
  EXPECT_NEAR(Until([&] { return Subtitle() == kCannonSecond; }, 7.0), 5.3, kSlack);
  EXPECT_EQ(Plays("voiceCharacter12"), 1) << "one voice clip for both lines";
}

// Each cut: how long the player stays locked, the blend time while it holds and after it.
struct CutCase {
  const char* box;
  const char* cam;
  double hold;
};

TEST_F(StoryTest, CameraCutsLockThePlayerForTheirHoldAndBlendOnlyInAndOut) {
  const std::vector<CutCase> cases{{"Hint2", "Map/HintCam", 2.0}, {"Cut2", "Map/CutCam", 3.0}};
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.box);
    PlayerInto(c.box);
    ASSERT_GE(Until([&] { return Locked(); }, 1.0), 0.0);
    EXPECT_TRUE(Active(c.cam));
    EXPECT_FLOAT_EQ(Blend(), 0.5f);
    // The hold runs from the frame the look was locked; the extra second in the limit lets a late
    // release be measured instead of reported as -1.
    EXPECT_NEAR(Until([&] { return !Locked(); }, c.hold + 1.0), c.hold, kSlack);
    EXPECT_FALSE(Active(c.cam));
    EXPECT_FLOAT_EQ(Blend(), 0.5f) << "the view blends back";
    // The blend time outlasts the hold by 0.5 s, so the way back is blended too, and then drops to
    // 0 so that later camera changes jump.
    EXPECT_NEAR(Until([&] { return Blend() == 0.0f; }, 1.0), 0.5, kSlack);
    Teleport({0, 0.05f, -8});
    Run(0.3);
  }
}

TEST_F(StoryTest, TheMonsterTurnsRunsSlidesAndGoesAfterTheCameraIsBack) {
  dw::Animator& monster = *Object("Map/Morvik").GetComponent<dw::Animator>();
  dw::Transform& body = *monster.transform();
  const float x0 = body.localPosition().x;
  PlayerInto("Cut1");
  ASSERT_GE(Until([&] { return Locked(); }, 1.0), 0.0);
  // Each wait adds its frames to t, so every check reads as time since the lock. The turn begins
  // at 0.75 s, and 0.2 s later the run starts at 0.95 s.
  double t = 0.0;  // seconds since the cut began
  t += Until([&] { return body.localEulerAngles().y > 0.5f; }, 2.0);
  EXPECT_NEAR(t, 0.75, kSlack);
  EXPECT_FALSE(monster.GetBool("Run"));
  t += Until([&] { return monster.GetBool("Run"); }, 1.0);
  EXPECT_NEAR(t, 0.95, kSlack);
  EXPECT_NEAR(body.localEulerAngles().y, 90.0f, 0.5f);
  t += Until([&] { return !Locked(); }, 3.0);
  EXPECT_NEAR(t, 3.0, kSlack) << "the camera comes back first";
  EXPECT_FLOAT_EQ(body.localPosition().x, x0);
  // The whole slide covers only 0.2 units, so the threshold is tiny to catch its first frames. It
  // starts 0.25 s after the camera is back and ends, with the monster hidden, 2.5 s later.
  t += Until([&] { return body.localPosition().x > x0 + 1e-4f; }, 3.0);
  EXPECT_NEAR(t, 3.25, kSlack);
  t += Until([&] { return !monster.gameObject()->activeSelf(); }, 3.0);
  EXPECT_NEAR(t, 5.75, kSlack);
  EXPECT_NEAR(body.localPosition().x, x0 + 0.2f, 1e-3f);
}

TEST_F(StoryTest, TheNoClueRemarkComesAt2Point5sWhileTheCutHolds) {
  PlayerInto("Cut2");
  ASSERT_GE(Until([&] { return Locked(); }, 1.0), 0.0);
  // At 2.5 s the 3 s cut is still holding, which the lock and camera checks below confirm.
  EXPECT_NEAR(Until([&] { return Subtitle() == kNoClue; }, 3.0), 2.5, kSlack);
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(Active("Map/CutCam"));
  EXPECT_EQ(Plays("voiceCharacter10"), 1);
}

TEST_F(StoryTest, TheCutStartsTheFanOnceAndDisarmsItsVolume) {
  game::Fan& fan = *Object("Map/Fan").GetComponent<game::Fan>();
  ASSERT_FALSE(fan.playFan);
  PlayerInto("Cut1");
  Run(0.3);
  EXPECT_TRUE(fan.playFan);
  EXPECT_EQ(TraceCount("story wind of Fan"), 1);
  EXPECT_FALSE(Armed("Cut1"));
  // Long enough for the whole cut to play out, so a second start of the wind at any stage would
  // raise the count.
  Run(6.0);
  EXPECT_EQ(TraceCount("story wind of Fan"), 1);
}

TEST_F(StoryTest, TheLampFlickersFourTimesAndEndsLit1Point4sAfterTheGreeting) {
  Into("Drone", "Pesko");
  ASSERT_GE(Until([&] { return Plays("HelloPesko") == 1; }, 1.0), 0.0);
  std::vector<bool> seen;
  const double lit = Until(
      [&] {
        const bool on = Active("Map/Lamp");
        // Only changes are stored, and the wait ends once the fourth switch-on has sounded and the
        // lamp is lit. The list therefore starts dark and holds four lit spells.
        if (seen.empty() || seen.back() != on) seen.push_back(on);
        return Plays("LightOn") == 4 && on;
      },
      3.0);
  EXPECT_NEAR(lit, 1.4, kSlack);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true, false, true}));
  Run(2.0);
  EXPECT_TRUE(Active("Map/Lamp"));
  EXPECT_EQ(Plays("LightOn"), 4);
}

TEST_F(StoryTest, TheLightTriggerHasAllThreeGroupsLit3sAfterItsHint) {
  PlayerInto("Lights");
  ASSERT_GE(Until([&] { return Subtitle() == kNotAlive; }, 1.0), 0.0);
  EXPECT_EQ(Plays("map1VoiceC14"), 1);
  EXPECT_TRUE(Active("Map/LampA"));
  EXPECT_FALSE(Active("Map/LampB"));
  EXPECT_NEAR(Until([&] { return Active("Map/LampC") && Active("Map/LampD"); }, 4.0), 3.0, kSlack);
  EXPECT_TRUE(Active("Map/LampA") && Active("Map/LampB"));
  // Four lamps but three sounds: LampC and LampD come on as one group.
  EXPECT_EQ(Plays("LightOn"), 3);
}

TEST_F(StoryTest, GlassFragmentsFlyAlongTheDronesFacingAndVanish3sAfterTheBreak) {
  dw::Transform* drone = Object("Map/Drone").transform();
  // Turned by 90 degrees so that the facing differs from the default; it is read after the turn
  // and before the drone hits the glass.
  drone->SetRotation(dw::EulerToQuat({0, 90, 0}));
  const dw::Vec3 facing = drone->forward();
  Into("Drone", "Glass");
  ASSERT_GE(Until([&] { return Active("Map/GlassReal"); }, 1.0), 0.0);
  EXPECT_FALSE(Active("Map/GlassFake"));
  EXPECT_EQ(Plays("BreakGlass"), 1);
  Run(0.1);
  for (const char* name : {"F0", "F1"}) {
    SCOPED_TRACE(name);
    const dw::Rigidbody& body = *Object(std::string("Map/GlassReal/") + name).GetComponent<dw::Rigidbody>();
    const dw::Vec3 v = body.velocity();
    // The dot product is the length times the cosine of the angle, so 0.9 allows about 26 degrees
    // off the drone's facing.
    EXPECT_GT(glm::dot(v, facing), 0.9f * glm::length(v));
    // Speed is the impulse of 100 divided by mass: a piece of mass 2 must fly at about 50.
    EXPECT_NEAR(glm::length(v), 100.0f / body.mass(), 1.0f) << "an impulse: heavier pieces fly slower";
  }
  // 0.1 s has already passed since the break, so 2.9 s of the 3 remain.
  EXPECT_NEAR(Until([&] { return !Active("Map/GlassReal"); }, 4.0), 3.0 - 0.1, kSlack);
  EXPECT_FALSE(Active("Map/Glass"));
}

TEST_F(StoryTest, EveryChairEntryMovesTheChairAgain4sLater) {
  dw::Transform* chair = Object("Map/Chair").transform();
  const dw::Vec3 start = chair->localPosition();
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    // The chair ends each pass somewhere else, so it is put back; otherwise the second move could
    // not be seen.
    chair->SetLocalPosition(start);
    Into("ChairProbe", "ChairBox");
    // The log count keeps growing across passes, so pass 0 waits for 1 and pass 1 for 2.
    ASSERT_GE(Until([&] { return log.Count("he") == entry + 1; }, 1.0), 0.0);
    EXPECT_NEAR(Until([&] { return glm::length(chair->localPosition() - start) > 1e-4f; }, 5.0), 4.0, kSlack);
    Run(4.1);
    EXPECT_NEAR(glm::length(chair->localPosition() - dw::Vec3(-2, 1.5f, 39)), 0.0f, 1e-3f);
    // The probe has to leave, because only a new entry fires the volume, which stays armed
    // throughout.
    MoveTo("ChairProbe", {-3, 1, -6});
    Run(0.2);
  }
  EXPECT_TRUE(Armed("ChairBox"));
}

TEST_F(StoryTest, TheMonsterSceneStartsWhenThePlayerEntersAndHidesOnRequest) {
  dw::Animator& scene = *Object("Map/QuillopScene").GetComponent<dw::Animator>();
  ASSERT_FALSE(scene.enabled());
  PlayerInto("Quillop");
  Run(0.2);
  // The volume and the scene are separate objects: the entry hides the volume and switches on the
  // scene's animator.
  EXPECT_FALSE(Active("Map/Quillop"));
  EXPECT_TRUE(scene.enabled());
  Object("Map/QuillopScene").GetComponent<game::SetQuillop>()->HideObj();
  EXPECT_FALSE(Active("Map/QuillopScene"));
}

TEST(StoryHints, EveryHintWithACutAndTheDroneOnlyHintsAreWhereTheyBelong) {
  using game::Speech;
  for (int s = 0; s <= 13; ++s) {
    SCOPED_TRACE(s);
    const auto speech = static_cast<Speech>(s);
    // Hints 10 and 12 belong to the drone alone and 0 to nobody; the rest are the player's. No
    // hint answers to both, which keeps the wrong visitor from using one up.
    const bool drone = s == 10 || s == 12;
    EXPECT_EQ(game::PlayerHint(speech).has_value(), !drone && s != 0);
    EXPECT_EQ(game::DroneHint(speech).has_value(), drone);
    if (auto h = game::PlayerHint(speech)) {
      EXPECT_EQ(h->cut, s == 2 || s == 6 || s == 7);
      // Hint 8 has no voice, so it has nothing to play over a line that is still being spoken.
      EXPECT_EQ(h->voice.empty(), s == 8);
    }
  }
}

}  // namespace
