// Single tweens: timing, start values, time sources, loops, controls, targets that die, and
// the getter/setter forms other subsystems build their shortcuts on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "tween_fixture.h"

namespace {

using dw::Ease;
using dw::LoopType;
using dw::Tween;
using dw::Tweens;
using dw::Vec3;
using dwtest::EventRecorder;
using dwtest::ExpectWithinFrameAfter;
using dwtest::kFrame60;

// Takes single tweens from creation to completion or death. Most tests make one through the Tweens
// shortcuts, chain settings onto the returned handle before its first update, step frames, and
// compare the moved value with hand-worked numbers. Script gives them a hook that runs inside a
// frame and a float to tween, either directly or through its getter and setter. The last test uses
// a bare engine with no tween system installed.
class Script : public dw::Component {
  DW_COMPONENT(Script, dw::Component)
 public:
  void Update() override {
    // Calling an empty std::function throws, and most scripts here never set the hook.
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;
  float level = 0.0f;
  float volume() const { return level; }
  void SetVolume(float v) { level = v; }
};

class TweenTimingTest : public dwtest::TweenTest {};

TEST_F(TweenTimingTest, LocalMoveEndsOnTargetWithinAFrameOfItsDuration) {
  dw::Transform* door = MakeObject("Door", {1, 2, 3});
  const Vec3 end{4.25f, -1.5f, 0.1f};
  // Game time here is not negative, so -1 can stand for a callback that has not run.
  double doneAt = -1;
  Tween t = Tweens::LocalMove(door, end, 1.5f).OnComplete([&] {
    doneAt = Now();
    // The end value is in place before the callback runs.
    EXPECT_EQ(door->localPosition(), end);
  });
  EXPECT_TRUE(t.isActive());
  StepUntil([&] { return doneAt >= 0; }, 200);
  ExpectWithinFrameAfter(doneAt, 1.5);
  EXPECT_EQ(door->localPosition(), end);
  EXPECT_FALSE(t.isActive());
  // Runs past the end to show that nothing writes to the transform once the tween is done.
  Step(3);
  EXPECT_EQ(door->localPosition(), end);
}

TEST_F(TweenTimingTest, DelayHoldsTheStartAndPushesTheEnd) {
  dw::Transform* door = MakeObject("Door");
  double startedAt = -1, doneAt = -1;
  Tween t = Tweens::LocalMove(door, {3, 0, 0}, 1.5f)
                .SetDelay(1.0f)
                .OnStart([&] { startedAt = Now(); })
                .OnComplete([&] { doneAt = Now(); });
  StepSeconds(0.9);
  // Waiting out a delay does not count as started, so OnStart must not have run either.
  EXPECT_FALSE(t.hasStarted());
  EXPECT_EQ(door->localPosition(), Vec3(0.0f));
  StepUntil([&] { return doneAt >= 0; }, 300);
  ExpectWithinFrameAfter(startedAt, 1.0);
  // The delay comes on top of the duration: 1.0 + 1.5 = 2.5 seconds.
  ExpectWithinFrameAfter(doneAt, 2.5);
  EXPECT_EQ(door->localPosition(), Vec3(3, 0, 0));
}

TEST_F(TweenTimingTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
  dw::Transform* door = MakeObject("Door");
  Tweens::LocalMove(door, {10, 0, 0}, 1.0f).SetDelay(1.0f).SetEase(Ease::Linear);
  StepSeconds(0.5);
  door->SetLocalPosition({5, 0, 0});  // moved by something else during the delay
  StepSeconds(1.0);                   // half way through the tween
  // Half way from 5 to 10 is 7.5; a start value read at creation would give 5. The slack is one
  // frame of travel at 5 units a second.
  EXPECT_NEAR(door->localPosition().x, 7.5f, 10.0f * kFrame60 / 2 + 1e-4f);
}

TEST_F(TweenTimingTest, ATweenMadeDuringAFrameCountsFromThatFramesTime) {
  dw::Transform* box = MakeObject("Box");
  auto* script = box->gameObject()->AddComponent<Script>();
  double madeAt = -1, doneAt = -1;
  // Lets game time move on first, so a tween timed from zero instead of from its creation would
  // end too early.
  Step(10);
  script->onUpdate = [&] {
    // The hook runs each frame, but only its first run may make the tween.
    if (madeAt >= 0) return;
    madeAt = Now();
    Tweens::LocalMoveX(box, 1.0f, 0.5f).OnComplete([&] { doneAt = Now(); });
  };
  StepUntil([&] { return doneAt >= 0; }, 100);
  ExpectWithinFrameAfter(doneAt, madeAt + 0.5);
}

TEST_F(TweenTimingTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  dw::Transform* scaled = MakeObject("Scaled");
  dw::Transform* unscaled = MakeObject("Unscaled");
  Tweens::LocalMove(scaled, {1, 0, 0}, 1.5f);
  bool unscaledDone = false;
  Tweens::LocalMove(unscaled, {1, 0, 0}, 1.5f).SetUnscaled().OnComplete([&] { unscaledDone = true; });
  StepSeconds(0.5);
  // Remembered so that the frozen tween can be checked for exact equality after 1.5 seconds at
  // scale zero.
  float frozenX = scaled->localPosition().x;
  EXPECT_GT(frozenX, 0.0f);
  dw::Time::timeScale = 0.0f;
  StepSeconds(1.5);
  EXPECT_EQ(scaled->localPosition().x, frozenX);
  // The unscaled tween has had 0.5 + 1.5 = 2 seconds by now, more than its 1.5.
  EXPECT_TRUE(unscaledDone);
  EXPECT_EQ(unscaled->localPosition(), Vec3(1, 0, 0));
  dw::Time::timeScale = 1.0f;
  // The scaled tween kept its first half second and needs one more, so 1.1 seconds is enough only
  // if it resumes where it stopped.
  StepSeconds(1.1);
  EXPECT_EQ(scaled->localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTimingTest, ZeroDurationCompletesOnItsFirstUpdate) {
  dw::Transform* box = MakeObject("Box");
  int calls = 0;
  Tweens::LocalMove(box, {2, 0, 0}, 0.0f).OnComplete([&] { ++calls; });
  Tweens::DelayedCall(0.25f, [&] { ++calls; });
  Step();
  // Only the zero-length move has finished; the delayed call still has most of its quarter second
  // to go.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(box->localPosition(), Vec3(2, 0, 0));
  StepSeconds(0.25);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenTimingTest, NegativeDurationIsRefusedWithALogLine) {
  dw::Transform* box = MakeObject("Box");
  Tweens::LocalMove(box, {2, 0, 0}, -1.0f);
  EXPECT_TRUE(log.Contains("duration"));
  Step();
  // The message does not leave the object behind: it is at the end value after one frame, just as
  // with a zero duration.
  EXPECT_EQ(box->localPosition(), Vec3(2, 0, 0));
}

class TweenValueTest : public dwtest::TweenTest {};

TEST_F(TweenValueTest, SingleAxisMoveLeavesTheOtherAxesLive) {
  dw::Transform* cabin = MakeObject("Cabin", {1, 5, 1});
  Tweens::LocalMoveY(cabin, 3.5f, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMoveX(cabin, 4.0f, 1.0f).SetEase(Ease::Linear);
  StepSeconds(0.5);
  // Something else writes z while x and y are being tweened. Each tween must change its own axis
  // and keep the others as it finds them, or z would fall back to 1.
  cabin->SetLocalPosition({cabin->localPosition().x, cabin->localPosition().y, 9.0f});
  StepSeconds(0.6);
  EXPECT_EQ(cabin->localPosition(), Vec3(4.0f, 3.5f, 9.0f));
}

TEST_F(TweenValueTest, FullTurnTurnsOnceAndShortestWayStaysPut) {
  dw::Transform* full = MakeObject("Full");
  dw::Transform* shortest = MakeObject("Shortest");
  // The end orientation equals the start, so only the mode decides whether this turns once or,
  // like the other object, not at all.
  Tweens::LocalRotate(full, {0, 0, 360}, 1.0f, dw::RotateMode::FullTurn).SetEase(Ease::Linear);
  Tweens::LocalRotate(shortest, {0, 0, 360}, 1.0f).SetEase(Ease::Linear);
  float turned = 0.0f, maxShortest = 0.0f;
  dw::Quat last = full->localRotation();
  for (int i = 0; i < 70; ++i) {
    Step();
    // Adding up the small angles between frames counts the whole turn; comparing start and end
    // would give zero.
    turned += dw::AngleBetween(last, full->localRotation());
    last = full->localRotation();
    maxShortest = std::max(maxShortest, dw::AngleBetween(dw::Quat(1, 0, 0, 0), shortest->localRotation()));
    // Thirty frames have run by now, half of the one-second turn.
    if (i == 29) {
      EXPECT_NEAR(full->localEulerAngles().z, 180.0f, 0.01f);
    }
  }
  EXPECT_NEAR(turned, 360.0f, 0.1f);
  EXPECT_TRUE(dw::Approximately(full->localRotation(), dw::Quat(1, 0, 0, 0)));
  EXPECT_LT(maxShortest, 1e-3f);
}

TEST_F(TweenValueTest, ShortestWayCrossesZeroInsteadOfGoingRound) {
  dw::Transform* door = MakeObject("Door");
  door->SetLocalEulerAngles({0, 350, 0});
  Tweens::LocalRotate(door, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  StepSeconds(0.5);
  // The short way from 350 to 10 is 20 degrees through zero. Blending the raw numbers would pass
  // through 180 at this point.
  EXPECT_TRUE(dw::AnglesApproximately(door->localEulerAngles(), {0, 0, 0}, 0.2f));
  StepSeconds(0.6);
  EXPECT_TRUE(dw::AnglesApproximately(door->localEulerAngles(), {0, 10, 0}));
}

TEST_F(TweenValueTest, WorldMoveOfAChildEndsAtTheWorldPoint) {
  dw::Transform* parent = MakeObject("Parent", {10, 0, 0});
  parent->SetLocalScale(Vec3(2.0f));
  dw::Transform* child = MakeObject("Child", {1, 0, 0}, parent);
  // With the parent at x 10 and scale 2, the child must end at local (-5, 1.5, 0). Writing the
  // target as a local position would land it at (10, 6, 0) in the world.
  Tweens::Move(child, {0, 3, 0}, 0.5f);
  StepSeconds(0.6);
  EXPECT_TRUE(dw::Approximately(child->position(), Vec3(0, 3, 0)));
}

TEST_F(TweenValueTest, ScaleUniformAndPerAxis) {
  dw::Transform* a = MakeObject("A");
  dw::Transform* b = MakeObject("B");
  Tweens::LocalScale(a, 3.0f, 0.5f);
  Tweens::LocalScaleAxis(b, 2, 0.25f, 0.5f);
  StepSeconds(0.6);
  EXPECT_EQ(a->localScale(), Vec3(3.0f));
  // Axis index 2 is z; x and y must stay at 1.
  EXPECT_EQ(b->localScale(), Vec3(1, 1, 0.25f));
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float endX;            // after all loops (start 1, end 3, duration 1)
  float midSecondLoopX;  // at 1.5 s with linear easing
};

TEST_F(TweenValueTest, LoopsRestartYoyoAndIncremental) {
  const LoopCase cases[] = {
      {"restart", 2, LoopType::Restart, 3.0f, 2.0f},
      {"yoyo", 2, LoopType::Yoyo, 1.0f, 2.0f},
      {"yoyo odd", 3, LoopType::Yoyo, 3.0f, 2.0f},
      {"incremental", 2, LoopType::Incremental, 5.0f, 4.0f},
  };
  // In the second loop, restart runs 1 to 3 again, yoyo runs 3 back to 1, and incremental carries
  // on from 3 to 5. So a yoyo ends at its start after an even number of loops and at its end after
  // an odd number.
  for (const LoopCase& c : cases) {
    dw::Transform* box = MakeObject(c.name, {1, 0, 0});
    int completions = 0;
    Tweens::LocalMoveX(box, 3.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    double t0 = dw::Time::time;
    StepSeconds(1.5);
    // Two frames of travel at 2 units a second.
    float slack = 2.0f * kFrame60 * 2.0f;
    EXPECT_NEAR(box->localPosition().x, c.midSecondLoopX, slack) << c.name;
    StepUntil([&] { return completions > 0; }, 400);
    ExpectWithinFrameAfter(dw::Time::time - t0, c.loops * 1.0);
    EXPECT_EQ(box->localPosition().x, c.endX) << c.name;
    // The callback belongs to the whole tween, not to each loop.
    EXPECT_EQ(completions, 1) << c.name;
  }
}

TEST_F(TweenValueTest, ForeverLoopsUntilCompletedThenEndsItsLoop) {
  dw::Transform* blade = MakeObject("Blade");
  bool done = false;
  Tween t =
      Tweens::LocalMoveX(blade, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
  StepSeconds(11.5);  // in the twelfth loop, which plays backwards
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(t.completedLoops(), 11);
  // An endless tween has no final end to jump to, so completing it finishes the loop it is in.
  t.Complete();
  EXPECT_TRUE(done);
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(blade->localPosition().x, 0.0f);  // the end of a backward loop is the start
}

TEST_F(TweenValueTest, RelativeEndIsAnOffsetFromTheStart) {
  dw::Transform* monster = MakeObject("Monster", {2, 0, 5});
  Tweens::LocalMoveX(monster, 0.2f, 0.5f).SetRelative();
  Tweens::LocalRotate(monster, {0, 90, 0}, 0.5f).SetRelative();
  StepSeconds(0.6);
  // Starting at 2, an offset of 0.2 gives 2.2; taken as an absolute end, the monster would have
  // gone back to 0.2.
  EXPECT_NEAR(monster->localPosition().x, 2.2f, 1e-6f);
  EXPECT_TRUE(dw::AnglesApproximately(monster->localEulerAngles(), {0, 90, 0}));
}

TEST_F(TweenValueTest, GetterAndSetterForms) {
  dw::Transform* box = MakeObject("Box");
  auto* s = box->gameObject()->AddComponent<Script>();
  // The lambdas below hold these locals by reference, so their tweens must finish before the test
  // returns; each lasts half a second.
  float plain = 1.0f;
  dw::Color tint = dw::Color::White();
  Tweens::To(s, &Script::volume, &Script::SetVolume, 0.5f, 0.5f);
  // Waits a second, so it does not compete with the tween above for the same float.
  Tweens::To(s, &Script::level, 0.5f, 0.5f).SetDelay(1.0f);  // the same value, as a field
  Tweens::To(
      nullptr, [&] { return plain; }, [&](float v) { plain = v; }, 4.0f, 0.5f);
  Tweens::To(
      box, [&] { return tint; }, [&](const dw::Color& c) { tint = c; }, dw::Color(0, 0, 0, 0), 0.5f);
  Tweens::To(box, &dw::Transform::localRotation, &dw::Transform::SetLocalRotation, dw::AngleAxis(90, dw::kUp),
             0.5f);
  StepSeconds(0.6);
  EXPECT_EQ(s->level, 0.5f);
  EXPECT_EQ(plain, 4.0f);
  EXPECT_EQ(tint, dw::Color(0, 0, 0, 0));
  EXPECT_TRUE(dw::Approximately(box->localRotation(), dw::AngleAxis(90, dw::kUp)));
  // Written while the second tween is still in its delay. It must start from 2 and bring the value
  // back down; left at 0.5, the last check would pass without it.
  s->level = 2.0f;
  StepSeconds(1.0);
  EXPECT_EQ(s->level, 0.5f);
}

TEST_F(TweenValueTest, SetterOnADifferentlyTypedValueConverts) {
  dw::Transform* box = MakeObject("Box");
  auto* s = box->gameObject()->AddComponent<Script>();
  Tweens::To(s, &Script::level, 3, 0.5f);  // an int end value for a float
  StepSeconds(0.6);
  EXPECT_EQ(s->level, 3.0f);
}

class TweenControlTest : public dwtest::TweenTest {};

struct DeathCase {
  const char* name;
  // Gets all three objects so that each case can destroy just one of them.
  std::function<void(dw::Transform* target, dw::Transform* parent, Script* owner)> kill;
};

TEST_F(TweenControlTest, DeadTargetsAndOwnersKillTheirTweensSilently) {
  const DeathCase cases[] = {
      {"target destroyed", [](dw::Transform* t, dw::Transform*, Script*) { dw::Destroy(t->gameObject()); }},
      {"parent destroyed", [](dw::Transform*, dw::Transform* p, Script*) { dw::Destroy(p->gameObject()); }},
      {"owner destroyed", [](dw::Transform*, dw::Transform*, Script* o) { dw::Destroy(o); }},
  };
  for (const DeathCase& c : cases) {
    dw::Transform* parent = MakeObject("Parent");
    dw::Transform* target = MakeObject("Target", {}, parent);
    auto* owner = MakeObject("Owner")->gameObject()->AddComponent<Script>();
    bool completed = false;
    // The owner sits on an object the tween never touches, so its death ends the tween only
    // through SetOwner.
    Tween t =
        Tweens::LocalMove(target, {1, 0, 0}, 0.5f).SetOwner(owner).OnComplete([&] { completed = true; });
    StepSeconds(0.25);
    c.kill(target, parent, owner);
    // Goes past the moment the tween would have ended, when a surviving one would call back.
    StepSeconds(0.5);
    EXPECT_FALSE(completed) << c.name;
    EXPECT_FALSE(t.isActive()) << c.name;
  }
  // No case may leave a tween behind in the system, even one whose handle already reads as
  // inactive.
  EXPECT_EQ(dw::TweenSystem::Current()->activeCount(), 0);
}

TEST_F(TweenControlTest, DestroyOnTheFrameItWouldEndStillGivesNoCallback) {
  dw::Transform* box = MakeObject("Box");
  auto* s = box->gameObject()->AddComponent<Script>();
  bool completed = false;
  // Lasts exactly two frames, so the end falls in the frame where the hook destroys the object.
  Tweens::LocalMove(box, {1, 0, 0}, 2 * kFrame60).OnComplete([&] { completed = true; });
  s->onUpdate = [&] {
    if (dw::Time::frameCount == 2) dw::Destroy(box->gameObject());
  };
  Step(4);
  EXPECT_FALSE(completed);
}

TEST_F(TweenControlTest, TweensRunOnInactiveObjects) {
  dw::Transform* box = MakeObject("Box");
  box->gameObject()->SetActive(false);
  // Made on the transform of an inactive object: tweens are run by the system and do not depend on
  // the object being active.
  Tweens::LocalMove(box, {1, 0, 0}, 0.5f);
  StepSeconds(0.6);
  EXPECT_EQ(box->localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenControlTest, RewindRestoresStartValuesAndPauses) {
  dw::Transform* box = MakeObject("Box", {1, 1, 1});
  bool completed = false;
  Tween t = Tweens::LocalMove(box, {5, 5, 5}, 1.0f).OnComplete([&] { completed = true; });
  StepSeconds(0.5);
  // Makes sure the box has moved, or the rewind below would have nothing to undo.
  ASSERT_NE(box->localPosition(), Vec3(1, 1, 1));
  t.Rewind();
  EXPECT_EQ(box->localPosition(), Vec3(1, 1, 1));
  EXPECT_TRUE(t.isActive());
  // Rewinding keeps the tween alive but paused, so the two seconds below must neither move the box
  // nor complete it.
  EXPECT_FALSE(t.isPlaying());
  StepSeconds(2.0);
  EXPECT_EQ(box->localPosition(), Vec3(1, 1, 1));
  EXPECT_FALSE(completed);
  t.Play();
  // Play starts again from the beginning, so the full second is needed, not the half that was
  // left.
  StepSeconds(1.1);
  EXPECT_TRUE(completed);
  EXPECT_EQ(box->localPosition(), Vec3(5, 5, 5));
}

TEST_F(TweenControlTest, RewindOfEveryTweenOnATargetThenANewShake) {
  dw::Transform* icon = MakeObject("Icon");
  Tweens::ShakeScale(icon, 0.5f, 0.5f);
  StepSeconds(0.12);
  ASSERT_NE(icon->localScale(), Vec3(1.0f));
  // The return value is the number of tweens rewound on this target.
  EXPECT_EQ(Tweens::Rewind(icon), 1);
  EXPECT_EQ(icon->localScale(), Vec3(1.0f));
  // A shake returns to the scale it started from. Had the rewind left the icon off 1, this one
  // would take the wrong scale as its rest and end there.
  Tweens::ShakeScale(icon, 0.5f, 0.5f);
  StepSeconds(0.6);
  EXPECT_EQ(icon->localScale(), Vec3(1.0f));
}

TEST_F(TweenControlTest, RestartPlaysAgainFromTheStartValuesWithTheDelay) {
  dw::Transform* box = MakeObject("Box");
  int completions = 0;
  Tween t = Tweens::LocalMoveX(box, 2.0f, 1.0f).SetDelay(0.5f).OnComplete([&] { ++completions; });
  StepSeconds(1.0);
  // One second in, the delay is over and the move is half done. The restart puts x back at once
  // and the delay counts again, so completion comes 0.5 + 1.0 seconds later.
  t.Restart();
  EXPECT_EQ(box->localPosition().x, 0.0f);
  double restartedAt = dw::Time::time;
  StepUntil([&] { return completions > 0; }, 200);
  ExpectWithinFrameAfter(dw::Time::time - restartedAt, 1.5);
  EXPECT_EQ(box->localPosition().x, 2.0f);
}

TEST_F(TweenControlTest, CompleteJumpsToTheEndAndCallsBack) {
  dw::Transform* box = MakeObject("Box");
  bool completed = false;
  Tween t = Tweens::LocalMove(box, {3, 0, 0}, 5.0f).SetDelay(2.0f).OnComplete([&] { completed = true; });
  Step();
  // Still inside the two-second delay: completing skips what is left of it, sets the end value and
  // calls back before returning.
  t.Complete();
  EXPECT_TRUE(completed);
  EXPECT_EQ(box->localPosition(), Vec3(3, 0, 0));
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenControlTest, KillEveryTweenOnATarget) {
  dw::Transform* a = MakeObject("A");
  dw::Transform* b = MakeObject("B");
  auto* script = a->gameObject()->AddComponent<Script>();
  int completions = 0;
  auto count = [&] { ++completions; };
  Tweens::LocalMove(a, {1, 0, 0}, 1.0f).OnComplete(count);
  Tweens::LocalScale(a, 2.0f, 1.0f).OnComplete(count);
  Tweens::To(script, &Script::level, 1.0f, 1.0f).OnComplete(count);
  Tween other = Tweens::LocalMove(b, {1, 0, 0}, 1.0f);
  StepSeconds(0.2);
  // Naming the transform reaches only tweens aimed at it, while naming the object also covers
  // those on its components, such as the script's level.
  EXPECT_EQ(Tweens::Kill(a), 2);                 // the transform's own tweens
  EXPECT_EQ(Tweens::Count(a->gameObject()), 1);  // the component's tween is left
  // The second argument completes the tweens instead of dropping them, so level reaches 1 and the
  // callback runs.
  EXPECT_EQ(Tweens::Kill(a->gameObject(), true), 1);
  EXPECT_EQ(completions, 1);  // completed, so it called back
  EXPECT_EQ(script->level, 1.0f);
  EXPECT_TRUE(other.isActive());
  // Runs past the killed tweens' one second to show that they never call back.
  StepSeconds(1.0);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenControlTest, CallbacksMayMakeKillAndRestartTweens) {
  dw::Transform* box = MakeObject("Box");
  std::vector<double> ends;
  // Each leg starts the next from the completion callback of the one before.
  std::function<void(int)> leg = [&](int n) {
    // The leg number is captured by value because the parameter is gone when the callback runs;
    // leg and ends outlive it and are held by reference.
    Tweens::LocalMoveX(box, static_cast<float>(n + 1), 0.25f).OnComplete([&, n] {
      ends.push_back(dw::Time::time);
      if (n < 2) leg(n + 1);
    });
  };
  leg(0);
  Tween self;
  int restarts = 0;
  // The callback reads self when it runs, by which time the handle has been assigned. It restarts
  // on its first and second completions and lets the third stand.
  self = Tweens::LocalMoveZ(box, 1.0f, 0.25f).OnComplete([&] {
    if (++restarts < 3) self.Restart();
  });
  StepSeconds(1.2);
  ASSERT_EQ(ends.size(), 3u);
  // Legs end at 0.25, 0.5 and 0.75 seconds. Each gets the same one-frame allowance, so lateness
  // may not build up from leg to leg.
  for (int i = 0; i < 3; ++i) ExpectWithinFrameAfter(ends[static_cast<size_t>(i)], 0.25 * (i + 1));
  EXPECT_EQ(box->localPosition().x, 3.0f);
  EXPECT_EQ(restarts, 3);
  EXPECT_FALSE(self.isActive());
}

TEST_F(TweenControlTest, SettingsAfterTheFirstUpdateAreRefused) {
  dw::Transform* box = MakeObject("Box");
  Tween t = Tweens::LocalMoveX(box, 1.0f, 1.0f);
  Step();
  // The tween has already had an update, so the delay is refused with a message and the move still
  // ends on its original schedule.
  t.SetDelay(5.0f);
  EXPECT_TRUE(log.Contains("before the tween's first update"));
  StepSeconds(1.0);
  EXPECT_EQ(box->localPosition().x, 1.0f);
}

TEST_F(TweenControlTest, HandlesOfFinishedTweensAreInert) {
  dw::Transform* box = MakeObject("Box");
  Tween t = Tweens::LocalMoveX(box, 1.0f, 0.1f);
  StepSeconds(0.2);
  // Its record is reused by the next tween; the old handle must not reach it.
  Tween u = Tweens::LocalMoveY(box, 1.0f, 1.0f);
  t.Kill();
  t.Complete();
  EXPECT_TRUE(u.isActive());
  EXPECT_FALSE(t.isActive());
  // A default handle refers to no tween and can be asked about like any other.
  EXPECT_FALSE(Tween().isActive());
}

TEST(TweenWithoutSystemTest, ShortcutsSayWhyNothingHappens) {
  dw::LogCapture log;
  // The message is expected, so it is kept out of the test output and read from the capture
  // instead.
  dw::SetLogToStderr(false);
  {
    // The tween system is deliberately not installed on this engine.
    dw::Engine engine;
    dw::Transform* box = engine.CreateObject("Box")->transform();
    Tween t = Tweens::LocalMove(box, {1, 0, 0}, 1.0f);
    EXPECT_FALSE(t.isActive());
    // The inert handle still accepts chained calls, so callers need not check it first.
    t.SetEase(Ease::Linear).Kill();
  }
  dw::SetLogToStderr(true);
  EXPECT_TRUE(log.Contains("no tween system"));
}

}  // namespace
