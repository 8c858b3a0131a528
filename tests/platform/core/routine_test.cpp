// Timed sequences: when waits resume, what stops them, stored routines, awaiting routines.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/engine.h"

using dwtest::EngineTest;

namespace {

// Checks coroutines that a component runs over several frames. Sequencer's routines call Mark
// between waits, which stores a step's name and its frame number side by side in steps and frames,
// so a test can tell both what ran and when. A routine runs to its first wait inside StartRoutine;
// later parts run as the test steps the engine. Starter does the same from within an Update, and
// RoutineTest makes the objects.
class Sequencer : public dw::Component {
  DW_COMPONENT(Sequencer, dw::Component)
 public:
  std::vector<std::string> steps;
  std::vector<long long> frames;

  void Mark(const std::string& s) {
    steps.push_back(s);
    frames.push_back(dw::Time::frameCount);
  }
  dw::Routine Seconds(double s) {
    Mark("begin");
    co_await dw::Wait(s);
    Mark("end");
  }
  dw::Routine Realtime(double s) {
    co_await dw::WaitRealtime(s);
    Mark("end");
  }
  dw::Routine Forever() {
    for (;;) {
      co_await dw::NextFrame();
      Mark("tick");
    }
  }
  dw::Routine TwoWaits() {
    Mark("a");
    co_await dw::Wait(10.0);
    Mark("b");
    co_await dw::Wait(1.0);
    Mark("c");
  }
  dw::Routine Child() {
    Mark("child begin");
    co_await dw::Wait(0.5);
    Mark("child end");
  }
  dw::Routine Parent() {
    Mark("parent begin");
    // The child's steps run in place of the parent's until it ends; the parent then goes on in the
    // same frame.
    co_await Child();
    Mark("parent end");
  }
  dw::Routine InstantChild() {
    Mark("instant child");
    co_return;
  }
  dw::Routine ParentOfInstant() {
    co_await InstantChild();
    Mark("parent after instant");
  }
  dw::Routine Fixed() {
    co_await dw::NextFixedStep();
    Mark("fixed");
  }
  bool flag = false;
  dw::Routine Until() {
    co_await dw::WaitUntil([this] { return flag; });
    Mark("until");
  }
  // name is taken by value because the coroutine keeps its own copy across waits. A reference
  // could point at a temporary that is gone after the first one.
  dw::Routine Count(std::string name, int n) {
    for (int i = 1; i <= n; ++i) {
      Mark(name + std::to_string(i));
      co_await dw::NextFrame();
    }
  }
  dw::Routine StopsItself() {
    Mark("before");
    // Stopping does not cut the code off here: the routine goes on to its next wait and is not
    // resumed from it.
    StopAllRoutines();
    co_await dw::NextFrame();
    Mark("never");
  }
};

// Starts the routine from Update exactly once; the flag keeps later frames from starting another.
class Starter : public dw::Component {
  DW_COMPONENT(Starter, dw::Component)
 public:
  Sequencer* seq = nullptr;
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    seq->StartRoutine(seq->Seconds(1.0));
    // It ran to its first wait before StartRoutine returned.
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});
  }
};

class RoutineTest : public EngineTest {
 protected:
  Sequencer* Make() { return engine().CreateObject("S")->AddComponent<Sequencer>(); }
};

TEST_F(RoutineTest, StartedInUpdateRunsToFirstWaitAndResumesAfterOneSecond) {
  Sequencer* seq = Make();
  auto* starter = engine().CreateObject("Starter")->AddComponent<Starter>();
  starter->seq = seq;
  Step();  // frame 1 (t = 1/60): the routine starts in Update
  double startTime = dw::Time::time;
  // One second at 60 frames a second is about 60 steps, so the limit of 200 is reached only if the
  // wait fails to end.
  int frames = StepUntil([&] { return seq->steps.size() == 2; }, 200);
  ASSERT_EQ(seq->steps.size(), 2u);
  // First frame whose game time has reached start + 1.0 (one frame of slack).
  EXPECT_GE(dw::Time::time + 1e-6, startTime + 1.0);
  EXPECT_LE(dw::Time::time, startTime + 1.0 + dwtest::kFrame60 + 1e-6);
  EXPECT_NEAR(frames, 60, 1);
}

TEST_F(RoutineTest, WaitsNeverResumeInTheFrameThatBeganThem) {
  Sequencer* seq = Make();
  Step();
  // A wait of 0 s is already due, yet it still gives up the rest of this frame and ends in the
  // next.
  seq->StartRoutine(seq->Seconds(0.0));
  EXPECT_EQ(seq->steps.size(), 1u);
  Step();
  EXPECT_EQ(seq->steps.size(), 2u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealtime) {
  Sequencer* scaled = Make();
  Sequencer* real = Make();
  scaled->StartRoutine(scaled->Seconds(0.5));
  real->StartRoutine(real->Realtime(0.5));
  dw::Time::timeScale = 0.0f;
  StepSeconds(2.0);
  EXPECT_EQ(scaled->steps, std::vector<std::string>{"begin"});
  EXPECT_EQ(real->steps, std::vector<std::string>{"end"});
  dw::Time::timeScale = 1.0f;
  // The 2 s spent at scale 0 counted for nothing, so the full 0.5 s wait is still to run.
  StepSeconds(0.52);
  EXPECT_EQ(scaled->steps.back(), "end");
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndDisablingDoesNot) {
  Sequencer* a = Make();
  Sequencer* b = Make();
  a->StartRoutine(a->Forever());
  b->StartRoutine(b->Forever());
  Step(2);
  EXPECT_EQ(a->steps.size(), 2u);
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  Step(3);
  EXPECT_EQ(a->steps.size(), 2u);
  // Two ticks from before plus three while disabled: the component's enabled flag does not hold
  // its routines back.
  EXPECT_EQ(b->steps.size(), 5u);
  // They do not restart on reactivation.
  a->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(a->steps.size(), 2u);
  // Just b's routine is left.
  EXPECT_EQ(engine().routines().RunningCount(), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  Sequencer* a = Make();
  a->gameObject()->SetActive(false);
  a->StartRoutine(a->Forever());
  Step(2);
  EXPECT_TRUE(a->steps.empty());
  EXPECT_EQ(log.Count("is inactive; the routine does not start"), 1);
}

TEST_F(RoutineTest, StoredRoutineStoppedMidWaitContinuesAtOnceWhenStartedAgain) {
  Sequencer* seq = Make();
  // Keeping the handle lets the test stop this routine and later start the same one from where it
  // stood.
  dw::Routine stored = seq->TwoWaits();
  seq->StartRoutine(stored);
  EXPECT_EQ(seq->steps, std::vector<std::string>{"a"});
  StepSeconds(3.0);
  seq->StopRoutine(stored);
  EXPECT_FALSE(stored.IsRunning());
  // Far beyond the 10 s wait, to show that a stopped routine is not resumed when its time comes.
  StepSeconds(20.0);
  EXPECT_EQ(seq->steps, std::vector<std::string>{"a"});
  seq->StartRoutine(stored);
  // The rest of the 10 s wait is skipped: the next step runs at once.
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"a", "b"}));
  StepSeconds(1.05);
  EXPECT_EQ(seq->steps.back(), "c");
  EXPECT_TRUE(stored.IsDone());
  // An ended routine does not run again.
  seq->StartRoutine(stored);
  EXPECT_EQ(log.Count("already ended"), 1);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  Sequencer* seq = Make();
  seq->StartRoutine(seq->Parent());
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"parent begin", "child begin"}));
  StepSeconds(0.4);
  EXPECT_EQ(seq->steps.size(), 2u);
  // 0.4 + 0.15 = 0.55 s, past the child's 0.5 s wait.
  StepSeconds(0.15);
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
  // Both ended in the same frame.
  EXPECT_EQ(seq->frames[2], seq->frames[3]);

  seq->steps.clear();
  seq->StartRoutine(seq->ParentOfInstant());
  // The child ends without a wait, so the parent does not suspend either and both finish before
  // StartRoutine returns.
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"instant child", "parent after instant"}));
}

TEST_F(RoutineTest, OtherWaitKinds) {
  Sequencer* seq = Make();
  seq->StartRoutine(seq->Fixed());
  seq->StartRoutine(seq->Until());
  dw::Time::timeScale = 0;
  Step(3);
  EXPECT_TRUE(seq->steps.empty());  // no fixed steps at time scale 0
  dw::Time::timeScale = 1;
  // One frame of 1/60 s is shorter than a fixed step of 0.02 s; two frames make about 0.033 s and
  // reach it. The flag is still false, so Until keeps waiting.
  Step(2);
  EXPECT_EQ(seq->steps, std::vector<std::string>{"fixed"});
  seq->flag = true;
  Step();
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"fixed", "until"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsSafely) {
  Sequencer* seq = Make();
  seq->StartRoutine(seq->StopsItself());
  Step(3);
  EXPECT_EQ(seq->steps, std::vector<std::string>{"before"});
  // The routine must also leave the running count, not just stay silent.
  EXPECT_EQ(engine().routines().RunningCount(), 0);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  Sequencer* seq = Make();
  // The handle outlives the owner, so the test can still ask about the routine after its component
  // is gone.
  dw::Routine kept = seq->Forever();
  seq->StartRoutine(kept);
  Step();
  engine().Destroy(seq->gameObject());
  Step(3);
  EXPECT_FALSE(kept.IsRunning());
  EXPECT_EQ(engine().routines().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutinesStartedAfterOthersEndedRunOnlyTheirOwnSteps) {
  // A routine may be built where one that ended before it was: none of the old one's state may
  // show, and a handle kept to an ended routine still reads as ended.
  Sequencer* seq = Make();
  dw::Routine kept = seq->StartRoutine(seq->Count("a", 1));
  Step();
  ASSERT_TRUE(kept.IsDone());
  seq->StartRoutine(seq->Count("b", 2));
  seq->StartRoutine(seq->Count("c", 3));
  // c marks its third step in frame 3 but ends only when it resumes in frame 4, so d starts in
  // frame 4.
  StepUntil([&] { return engine().routines().RunningCount() == 0; }, 10);
  seq->StartRoutine(seq->Count("d", 1));
  Step();
  // b and c take turns in the order they were started, until b runs out after b2.
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"a1", "b1", "c1", "b2", "c2", "c3", "d1"}));
  EXPECT_EQ(seq->frames, (std::vector<long long>{0, 1, 1, 2, 2, 3, 4}));
  EXPECT_TRUE(kept.IsDone());
  seq->StartRoutine(kept);
  EXPECT_TRUE(log.Contains("the routine has already ended"));
  // The refused start adds no step.
  EXPECT_EQ(seq->steps.size(), 7u);
}

}  // namespace
