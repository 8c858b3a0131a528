/*
 * Drives the turtle boss fight frame by frame in a loaded room and checks the timing and side
 * effects of its attacks, kills, music, cannons and trolley. The fixture moves the player by
 * teleporting into trigger volumes, then steps the engine while polling animator flags or object
 * state, so delays are measured in whole frames of game time. Most tests first pass through the
 * wake and entry volumes, because the attack rhythm starts on entry. Game time is cumulative
 * within a test: every helper that runs frames uses up part of the wait measured next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/prefs.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/method_registry.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/tween/spline_follower.h"
#include "player_fixture.h"
#include "ui/ui_manager.h"
#include "world/turtle_controller.h"

namespace {

using game::TurtleController;
using playertest::kFrame;

// One and a half frames at 60 frames per second, 0.025 s, so a measured time may be one frame
// early or late but not two.
constexpr double kSlack = 1.5 / 60.0;

class TurtleTest : public playertest::PlayerTest {
 protected:
  TurtleTest() {
    dw::AnimatorSystem::Install(engine());
    LoadRoom("turtle_room.json");
    CaptureTrace("audio");
  }

  TurtleController& boss() { return *Object("Map/Turtle").GetComponent<TurtleController>(); }
  dw::Animator& anim() { return *boss().animator; }
  bool Flag(const char* name) { return anim().GetBool(name); }
  void PlayerAt(dw::Vec3 at) { Teleport(at); }
  // Keeps the box's x and z but puts the player near the floor, then runs 0.1 s so that the
  // overlap is processed. That 0.1 s counts towards any timer the box starts.
  void PlayerInto(const std::string& box) {
    const dw::Vec3 at = Object("Map/" + box).transform()->position();
    Teleport({at.x, 0.05f, at.z});
    Run(0.1);
  }
  /// Wakes the boss and walks into the arena; the rhythm starts on entry.
  void EnterArena() {
    PlayerInto("Wake");
    PlayerInto("Entry");
    PlayerAt({0.0f, 0.05f, 8.0f});
  }
  /// Seconds of whole frames until `param` goes from false to true (negative when never).
  double UntilRaised(const char* param, double limit) {
    // Only a rising edge counts: a flag already true at the call must drop and rise again before
    // it is reported. Without this, a flag still up from the previous attack would give a false
    // time of one frame.
    bool was = Flag(param);
    for (int f = 1; f <= static_cast<int>(limit * 60.0); ++f) {
      Step(1, kFrame);
      const bool now = Flag(param);
      if (now && !was) return f * static_cast<double>(kFrame);
      was = now;
    }
    return -1.0;
  }
  // Seconds of whole frames until `done` holds, or negative on timeout. The test comes before the
  // step, so a condition that already holds gives 0.0, which the callers' check for more than 0.0
  // rejects.
  double Until(const std::function<bool()>& done, double limit) {
    for (int f = 0; f <= static_cast<int>(limit * 60.0); ++f) {
      if (done()) return f * static_cast<double>(kFrame);
      Step(1, kFrame);
    }
    return -1.0;
  }
  /// The lose path ran: out of play and the map deactivated.
  bool LoseShown() { return !Object("Map").activeSelf() && !game::GameController::ins->inGame; }
  bool MusicMuted() { return game::AudioManager::ins->sourceBackGroundIngame->mute; }
};

TEST_F(TurtleTest, TheRhythmRaisesItsAttacksEightThenTenThenTenSecondsApart) {
  EnterArena();
  struct Step {
    const char* flag;
    double after;
  };
  // The walk out of the entry volume takes 0.1 s of the first wait.
  for (const Step& s :
       {Step{"AttackNotTongue", 7.9}, Step{"AttackTongue", 10.0}, Step{"AttackNotTongue", 10.0}}) {
    // Each spit lands where the player stood: step aside after every raise.
    const double t = UntilRaised(s.flag, s.after + 1.0);
    EXPECT_NEAR(t, s.after, kSlack) << s.flag;
    // Character 6 is 'N' in "AttackNotTongue" and 'T' in "AttackTongue", so the player goes to x =
    // -4 after a spit and x = 4 after a tongue.
    PlayerAt({(s.flag[6] == 'T' ? 4.0f : -4.0f), 0.05f, 8.0f});
  }
  EXPECT_TRUE(boss().checkAttackPlayer);
}

TEST_F(TurtleTest, ASecondStartWhileTheRhythmRunsChangesNothingAndASuspendedOneResumes) {
  EnterArena();
  Run(3.0);
  boss().AttackPlayer();
  // 3.0 s have run, so 4.9 s remain of the 7.9 s. Had the second start begun a new 8 s wait,
  // nothing would rise within the 6 s limit and the result would be -1.
  EXPECT_NEAR(UntilRaised("AttackNotTongue", 6.0), 4.9, kSlack);
  // Suspended in the 10 s wait, the rhythm resumes at once with the next attack.
  boss().StopAttackPlayer();
  Run(1.0);
  EXPECT_FALSE(Flag("AttackTongue"));
  PlayerAt({-4.0f, 0.05f, 8.0f});
  boss().AttackPlayer();
  // No frame is stepped after the call, so the flag must be raised inside AttackPlayer itself.
  EXPECT_TRUE(Flag("AttackTongue"));
}

TEST_F(TurtleTest, TheSpitLandsWhereThePlayerStoodAtTheAttackNotWhereTheyAreAtLaunch) {
  EnterArena();
  ASSERT_GT(UntilRaised("AttackNotTongue", 9.0), 0.0);
  const dw::Vec3 recorded = boss().posPlayer;
  EXPECT_NEAR(recorded.z, 8.0f, 0.2f);
  // About 4.5 units from the recorded spot, far beyond the 0.05 tolerance below, so a spit aimed
  // at the current position would fail.
  PlayerAt({4.0f, 0.05f, 6.0f});
  dw::SceneObject* bullet = nullptr;
  // The bullet's collider being enabled is taken as the moment of landing. The lambda also leaves
  // the found object in `bullet` for the checks that follow.
  ASSERT_GT(Until(
                [&] {
                  for (dw::SceneObject* o : engine().roots()) {
                    if (o->name() == "Bullet") bullet = o;
                  }
                  return bullet && bullet->GetComponent<dw::SphereCollider>()->enabled();
                },
                4.0),
            0.0);
  EXPECT_NEAR(glm::distance(bullet->transform()->position(), recorded), 0.0f, 0.05f);
  // The collider must be off again within a second of landing, while the bullet object itself
  // still exists to be queried.
  Run(1.0);
  EXPECT_FALSE(bullet->GetComponent<dw::SphereCollider>()->enabled());
  EXPECT_FALSE(LoseShown());
}

TEST_F(TurtleTest, TheLandingSpotIsMarkedFromTheLaunchUntilTheSpitLands) {
  EnterArena();
  ASSERT_GT(UntilRaised("AttackNotTongue", 9.0), 0.0);
  const dw::Vec3 recorded = boss().posPlayer;
  PlayerAt({4.0f, 0.05f, 6.0f});
  // Searches the current roots on each call and returns null when the name is absent, so the final
  // check can prove removal without touching the old `mark` pointer.
  auto root = [&](const char* name) -> dw::SceneObject* {
    for (dw::SceneObject* o : engine().roots()) {
      if (o->name() == name) return o;
    }
    return nullptr;
  };
  // The mark appears with the spit, where the player stood, not where they are now.
  ASSERT_GT(Until([&] { return root("Bullet") != nullptr; }, 3.0), 0.0);
  dw::SceneObject* mark = root("SpitMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_NEAR(glm::distance(mark->transform()->position(), recorded), 0.0f, 0.01f);
  dw::SceneObject* bullet = root("Bullet");
  ASSERT_GT(Until([&] { return bullet->GetComponent<dw::SphereCollider>()->enabled(); }, 2.0), 0.0);
  Step(1, kFrame);
  EXPECT_EQ(root("SpitMark"), nullptr);
}

TEST_F(TurtleTest, ACounterattackResumesWithTheTongueHalfASecondAfterTheCannonExplodes) {
  EnterArena();
  ASSERT_GT(UntilRaised("AttackNotTongue", 9.0), 0.0);
  PlayerAt({-4.0f, 0.05f, 6.0f});
  // Only 3 s of the 10 s wait pass here. The tongue expected about 2.1 s after the counterattack
  // therefore can't be the regular one.
  Run(3.0);
  // Index 1 selects CanonB: its Old object gives way to New, while CanonA must stay intact.
  boss().idCanon = 1;
  boss().AttackCanon();
  dw::SceneObject& old = Object("Map/CanonB/Old");
  const double explode = Until([&] { return !old.activeSelf(); }, 3.0);
  EXPECT_NEAR(explode, 1.6, kSlack + 1.0 / 60.0);
  EXPECT_TRUE(Object("Map/CanonB/New").activeSelf());
  EXPECT_TRUE(Object("Map/CanonA/Old").activeSelf());
  // Sampled at the explosion and compared when the tongue rises, to show that the debris has moved
  // in between.
  const dw::Vec3 piece = Object("Map/CanonB/New/P0").transform()->position();
  const double tongue = UntilRaised("AttackTongue", 2.0);
  EXPECT_NEAR(tongue, 0.5, kSlack);
  EXPECT_GT(glm::distance(Object("Map/CanonB/New/P0").transform()->position(), piece), 0.05f);
}

TEST_F(TurtleTest, TheTongueAndTheFootKillOnceAfterTheirDelaysAlsoAfterARevive) {
  struct Case {
    const char* name;
    std::function<void()> catchPlayer;
    double delay;
  };
  // The lose screen destroys the player, so the catches are made by a stand-in tagged "Player".
  dw::SceneObject& probe = Object("Map/Probe");
  const Case cases[] = {
      {"tongue",
       [&] {
         // Calls the trigger handler directly, so no frame passes and the full 4.0 s delay is
         // still ahead.
         Object("Map/Turtle/Model/Head/Tongue")
             .GetComponent<game::TongueTurtle>()
             ->OnTriggerEnter(*probe.GetComponent<dw::Collider>());
       },
       4.0},
      {"foot",
       [&] {
         // The probe is moved out again after 0.1 s so that the next catch is a new entry. Those
         // frames precede the measurement, so 2.4 s here means about 2.5 s from contact.
         probe.transform()->SetPosition(Object("Map/Foot").transform()->position());
         Run(0.1);
         probe.transform()->SetPosition({6.0f, 1.0f, -8.0f});
       },
       2.4},
  };
  EnterArena();
  // The foot case runs after the tongue has already killed once, so it also shows that each kill
  // is disarmed separately.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.catchPlayer();
    EXPECT_FALSE(boss().checkAttackPlayer);
    EXPECT_NEAR(Until([&] { return LoseShown(); }, 5.0), c.delay, kSlack);
    // A revive: the map comes back with a fresh rhythm, and this kill stays disarmed.
    game::UIManager::ins->ShowUI(game::MenuUI::GamePlay);
    Object("Map").SetActive(true);
    Run(0.1);
    EXPECT_TRUE(boss().checkAttackPlayer);
    EXPECT_FALSE(boss().attackRoutine.IsRunning());
    boss().AttackPlayer();
    c.catchPlayer();
    // Waits half a second past the delay, so a second kill would have shown by now.
    Run(c.delay + 0.5);
    EXPECT_FALSE(LoseShown());
    EXPECT_TRUE(boss().checkAttackPlayer);
  }
}

TEST_F(TurtleTest, LeavingTheArenaStopsTheBossMusicAndEnteringAgainRestartsIt) {
  PlayerInto("Wake");
  EXPECT_EQ(Plays("BGMBossMap2"), 1);
  EXPECT_TRUE(MusicMuted());
  PlayerInto("Entry");
  // Entering plays the track again on top of the play at waking; the single stop counted after the
  // exit shows that no stop came between them.
  EXPECT_EQ(Plays("BGMBossMap2"), 2);
  PlayerInto("Exit");
  EXPECT_EQ(Stops("BGMBossMap2"), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_FALSE(boss().attackRoutine.IsRunning());
  PlayerInto("Entry");
  EXPECT_EQ(Plays("BGMBossMap2"), 3);
  EXPECT_TRUE(MusicMuted());
  EXPECT_TRUE(boss().attackRoutine.IsRunning());
}

TEST_F(TurtleTest, TheWakeOperationWakesTheBossAsThePlayerEnteringDoes) {
  dw::SceneObject& wake = Object("Map/Wake");
  // Invokes the operation by its registered name, with the player never entering the volume; the
  // results must match those of walking in.
  ASSERT_TRUE(dw::Methods::Call(*wake.GetComponent<game::BoxSetActiveTurtle>(), "Wake"));
  Step(1, kFrame);
  EXPECT_TRUE(boss().gameObject()->activeSelf());
  EXPECT_TRUE(Object("Map/Entry").activeSelf());
  EXPECT_FALSE(wake.activeSelf());
  EXPECT_EQ(Plays("BGMBossMap2"), 1);
  EXPECT_TRUE(MusicMuted());
}

TEST_F(TurtleTest, DeactivatingTheModelClearsTheLookAndUntagsTheCannons) {
  PlayerInto("Wake");
  Run(3.0);
  EXPECT_EQ(Object("Map/CanonA/Old").tag(), "Items");
  EXPECT_TRUE(boss().lookAtPlayer);
  // Cleared by hand so that finding it true afterwards proves that deactivating the model reset
  // it.
  boss().checkAttackPlayer = false;
  Object("Map/Turtle/Model").SetActive(false);
  EXPECT_FALSE(boss().lookAtPlayer);
  EXPECT_TRUE(boss().checkAttackPlayer);
  EXPECT_EQ(Object("Map/CanonA/Old").tag(), "Untagged");
  EXPECT_EQ(Object("Map/CanonB/Old").tag(), "Untagged");
}

TEST_F(TurtleTest, TheDroneSetsTheTrolleyRollingAndAnOwnedUpgradeStaysHidden) {
  for (int owned : {0, 1}) {
    SCOPED_TRACE(owned);
    game::Prefs::SAVE_CAMUPDATEDRONE(owned);
    // Puts back what the previous pass may have changed: with the upgrade not owned, the first
    // pass leaves it visible, which would spoil the owned case.
    Object("Map/Trolley").GetComponent<dw::BoxCollider>()->SetEnabled(true);
    Object("Map/Upgrade").SetActive(false);
    const dw::Vec3 start = Object("Map/Trolley").transform()->position();
    Object("Map/Drone").transform()->SetPosition(start);
    Run(1.0);
    EXPECT_GT(glm::distance(Object("Map/Trolley").transform()->position(), start), 0.5f);
    EXPECT_EQ(Object("Map/Upgrade").activeSelf(), owned == 0);
    // Takes the drone off the trolley and rewinds the follower, so that the second pass begins
    // with a new contact from the start of the track.
    Object("Map/Drone").transform()->SetPosition({-6.0f, 1.0f, -8.0f});
    Object("Map/Trolley").GetComponent<dw::SplineFollower>()->distance = 0.0f;
    Run(0.5);
  }
}

}  // namespace
