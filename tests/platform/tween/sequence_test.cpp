// Sequences: placement of items on the timeline, callback order, loops, controls, and items
// whose targets die.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "tween_fixture.h"

namespace {

using dw::Ease;
using dw::Sequence;
using dw::Tweens;
using dw::Vec3;
using dwtest::ExpectWithinFrameAfter;
using dwtest::kFrame60;

struct Event {
  std::string what;
  double at;
};

class SequenceTest : public dwtest::TweenTest {
 protected:
  // The returned callback keeps a pointer to the fixture and its own copy of the name, and reads
  // the clock when it runs, not when it is made. It must not run after the fixture is gone.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { events.push_back({what, Now()}); };
  }
  // Drops the times so that a test can compare the order of events with one list.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.what);
    return out;
  }
  std::vector<Event> events;
};

TEST_F(SequenceTest, MoveIntervalCallbackRunInOrderAtTheirTimes) {
  // Also with frames longer than the interval, where several items end in one update.
  for (float dt : {kFrame60, 0.3f}) {
    // Both rounds share the fixture, so events of the first would otherwise satisfy the wait in
    // the second at once.
    events.clear();
    dw::Transform* lamp = MakeObject("Lamp");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(lamp, 2.0f, 1.0f).OnComplete(Note("move")));
    s.AppendInterval(0.5f);
    s.AppendCallback(Note("callback"));
    s.OnComplete(Note("sequence"));
    double t0 = Now();
    StepUntil([&] { return events.size() == 3; }, 500, dt);
    ASSERT_EQ(Names(), (std::vector<std::string>{"move", "callback", "sequence"})) << dt;
    ExpectWithinFrameAfter(events[0].at - t0, 1.0, dt);
    ExpectWithinFrameAfter(events[1].at - t0, 1.5, dt);
    // The callback has no length and sits at the very end of the timeline, so the sequence
    // completes in the same update, after it.
    EXPECT_EQ(events[2].at, events[1].at);
    EXPECT_EQ(lamp->localPosition().x, 2.0f);
    EXPECT_FALSE(s.isActive());
  }
}

TEST_F(SequenceTest, JoinStartsWithThePreviousItemAndInsertAtItsTime) {
  dw::Transform* a = MakeObject("A");
  dw::Transform* b = MakeObject("B");
  dw::Transform* c = MakeObject("C");
  dw::Transform* d = MakeObject("D");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear));
  s.Join(Tweens::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear));
  s.Append(Tweens::LocalMoveX(c, 1.0f, 1.0f).SetEase(Ease::Linear));
  // The timeline is a and b from 0 to 1, c from 1 to 2 and d from 0.25 to 0.75. The inserted item
  // ends before the others, so the duration stays 2.
  s.Insert(0.25f, Tweens::LocalMoveX(d, 1.0f, 0.5f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.duration(), 2.0f);
  StepSeconds(0.5);
  float slack = 2.0f * kFrame60;
  EXPECT_NEAR(a->localPosition().x, 0.5f, slack);
  EXPECT_NEAR(b->localPosition().x, a->localPosition().x, 1e-6f);
  EXPECT_EQ(c->localPosition().x, 0.0f);
  // At 0.5 s, d is (0.5 - 0.25) / 0.5 = half done. It moves twice as fast as a, so an error of one
  // frame counts double.
  EXPECT_NEAR(d->localPosition().x, 0.5f, 2 * slack);
  StepSeconds(1.0);
  EXPECT_EQ(a->localPosition().x, 1.0f);
  EXPECT_NEAR(c->localPosition().x, 0.5f, slack);
}

TEST_F(SequenceTest, ItemsReadStartValuesWhenTheTimelineReachesThem) {
  dw::Transform* cabin = MakeObject("Cabin");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveY(cabin, 2.0f, 0.5f));
  // The relative move adds 1 to the height found when it begins, 2, and so ends at 3; halfway, at
  // 1.0 s, the cabin is at 2.5. Reading the start while the sequence is built would have found 0
  // and ended at 1.
  s.Append(Tweens::LocalMoveY(cabin, 1.0f, 1.0f).SetRelative().SetEase(Ease::Linear));
  StepSeconds(1.0);
  EXPECT_NEAR(cabin->localPosition().y, 2.5f, 2 * kFrame60);
  StepSeconds(0.6);
  EXPECT_EQ(cabin->localPosition().y, 3.0f);
}

TEST_F(SequenceTest, LoopsReplayItemsAndCallbacks) {
  dw::Transform* box = MakeObject("Box");
  Sequence s = Tweens::NewSequence();
  s.AppendCallback(Note("begin"));
  s.Append(Tweens::LocalMoveX(box, 1.0f, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback(Note("end"));
  s.SetLoops(3);
  s.OnComplete(Note("done"));
  // Each pass takes 0.5 s, so 0.75 s is halfway through the second one. The callback at time zero
  // must run again on each pass, just like the one at the end.
  StepSeconds(0.75);
  EXPECT_NEAR(box->localPosition().x, 0.5f, 2 * kFrame60);  // back at the start for loop 2
  StepSeconds(1.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end", "done"}));
  EXPECT_EQ(box->localPosition().x, 1.0f);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
  dw::Transform* box = MakeObject("Box");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(box, 1.0f, 0.5f).SetEase(Ease::Linear));
  s.Append(Tweens::LocalMoveX(box, 3.0f, 0.5f).SetEase(Ease::Linear));
  s.SetLoops(2, dw::LoopType::Yoyo);
  // The way back starts at 1.0, so 1.25 is the timeline at 0.75: halfway through the second move,
  // 1 + 0.5 * 2 = 2. That move covers 4 units per second, hence a slack of 4 frame lengths.
  StepSeconds(1.25);  // a quarter into the way back
  EXPECT_NEAR(box->localPosition().x, 2.0f, 4 * kFrame60);
  StepSeconds(1.0);
  // The return pass ends at the timeline's beginning, so the box finishes at its starting value
  // and not at 3.
  EXPECT_EQ(box->localPosition().x, 0.0f);
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, NestedSequenceAndDelaysTakeTheirPlace) {
  dw::Transform* box = MakeObject("Box");
  Sequence inner = Tweens::NewSequence();
  inner.AppendInterval(0.25f);
  inner.AppendCallback(Note("inner"));
  Sequence outer = Tweens::NewSequence();
  outer.Append(Tweens::LocalMoveX(box, 1.0f, 0.5f).SetDelay(0.5f).OnStart(Note("moving")));
  outer.Append(inner);
  outer.AppendCallback(Note("outer"));
  // A delay counts towards the length of its item: 0.5 + 0.5 for the move and 0.25 for the inner
  // sequence. OnStart fires after the delay, at 0.5, and the callbacks of inner and outer both
  // fall at 1.25, inner first.
  EXPECT_FLOAT_EQ(outer.duration(), 1.25f);
  double t0 = Now();
  StepSeconds(1.4);
  ASSERT_EQ(Names(), (std::vector<std::string>{"moving", "inner", "outer"}));
  ExpectWithinFrameAfter(events[0].at - t0, 0.5);
  ExpectWithinFrameAfter(events[1].at - t0, 1.25);
}

TEST_F(SequenceTest, RewindRestoresEveryItemsStartValuesAndRestartPlaysAgain) {
  dw::Transform* box = MakeObject("Box", {0, 0, 0});
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(box, 1.0f, 0.5f));
  s.Append(Tweens::LocalMoveX(box, 2.0f, 0.5f));
  s.Join(Tweens::LocalScale(box, 3.0f, 0.5f));
  s.AppendCallback(Note("done"));
  StepSeconds(0.75);
  ASSERT_GT(box->localPosition().x, 1.0f);
  // At 0.75 s both moves have changed x. The second began at 1, so x returns to 0 only if the
  // first move's start value is the last one restored.
  s.Rewind();
  EXPECT_EQ(box->localPosition(), Vec3(0.0f));
  EXPECT_EQ(box->localScale(), Vec3(1.0f));
  // Rewinding also leaves the sequence at rest: a further second must change nothing and call
  // nothing until Restart.
  StepSeconds(1.0);
  EXPECT_EQ(box->localPosition(), Vec3(0.0f));
  EXPECT_TRUE(events.empty());
  s.Restart();
  StepSeconds(1.1);
  EXPECT_EQ(Names(), std::vector<std::string>{"done"});
  EXPECT_EQ(box->localPosition().x, 2.0f);
}

TEST_F(SequenceTest, CompleteRunsTheRestInOrder) {
  dw::Transform* box = MakeObject("Box");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(box, 1.0f, 1.0f).OnComplete(Note("move")));
  s.AppendCallback(Note("callback"));
  s.OnComplete(Note("sequence"));
  Step();
  // The remaining callbacks run inside this call, which is why the names are checked without
  // another frame.
  s.Complete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"move", "callback", "sequence"}));
  EXPECT_EQ(box->localPosition().x, 1.0f);
}

TEST_F(SequenceTest, AnItemWhoseTargetDiesDropsOutAndTheRestGoesOn) {
  dw::Transform* doomed = MakeObject("Doomed");
  dw::Transform* other = MakeObject("Other");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(doomed, 1.0f, 0.5f).OnComplete(Note("doomed")));
  s.Join(Tweens::LocalMoveX(other, 1.0f, 0.5f).OnComplete(Note("other")));
  s.AppendCallback(Note("after"));
  StepSeconds(0.2);
  // Destroyed 0.2 s into a move of 0.5 s, so the item's own OnComplete must not run, while the
  // joined item and the callback behind it keep their places.
  dw::Destroy(doomed->gameObject());
  StepSeconds(0.5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"other", "after"}));
}

TEST_F(SequenceTest, KillingTheSequenceFromAnItemsCallbackStopsIt) {
  dw::Transform* box = MakeObject("Box");
  Sequence s = Tweens::NewSequence();
  // Kills the sequence while it is in the middle of its own update. Neither the next item nor its
  // OnComplete may follow. The lambda refers to s by reference, which works because s outlives all
  // the steps below.
  s.Append(Tweens::LocalMoveX(box, 1.0f, 0.25f).OnComplete([&] { s.Kill(); }));
  s.AppendCallback(Note("never"));
  s.OnComplete(Note("never either"));
  StepSeconds(0.5);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, BuildingMistakesAreRefusedWithALogLine) {
  dw::Transform* box = MakeObject("Box");
  dw::Tween started = Tweens::LocalMoveX(box, 1.0f, 1.0f);
  // One frame is enough to start the tween on its own, after which it can no longer be placed on a
  // timeline.
  Step();
  Sequence s = Tweens::NewSequence();
  s.Append(started);  // already running on its own
  EXPECT_TRUE(log.Contains("has started"));
  s.Append(s);
  EXPECT_TRUE(log.Contains("cannot contain itself"));
  dw::Tween forever = Tweens::LocalMoveY(box, 1.0f, 0.5f).SetLoops(-1);
  Sequence t = Tweens::NewSequence();
  t.Append(forever);
  EXPECT_TRUE(log.Contains("loops for ever"));
  // An endless tween is still added, but counts as a single pass of 0.5 s; otherwise whatever
  // follows it would have no start time.
  EXPECT_FLOAT_EQ(t.duration(), 0.5f);
  // Once appended, the tween is driven by its sequence, so controlling it directly is refused.
  forever.Pause();
  EXPECT_TRUE(log.Contains("inside a sequence"));
  // The first update fixes the timeline, so the append after it must be turned down.
  Step();
  t.AppendInterval(1.0f);
  EXPECT_TRUE(log.Contains("before the sequence's first update"));
}

}  // namespace
