// Small services of the core: log capture, trace lines, random source, main-thread queue,
// assertions and Result.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.h"
#include "platform/core/random.h"
#include "platform/core/result.h"

using dwtest::EngineTest;

namespace {

// A line is stamped when DW_TRACE runs, not when it is flushed: the call comes after two steps, so
// it reads f=2 and t=0.033 although the third step hands it on.
TEST_F(EngineTest, TraceLinesCarryTimeFrameAndCategory) {
  CaptureTrace("scene,audio");
  Step(2);
  DW_TRACE("audio", "play {} on {}", "Step", "Player");
  DW_TRACE("ui", "not on");
  EXPECT_TRUE(traceLines().empty());  // flushed at the end of the frame
  Step();
  ASSERT_EQ(traceLines().size(), 1u);
  EXPECT_EQ(traceLines()[0], "t=0.033 f=2 audio play Step on Player");
  engine().CreateObject("Crate");
  Step();
  EXPECT_EQ(TraceCount("scene create Crate"), 1);
  dw::Trace::Enable("all");
  EXPECT_TRUE(dw::Trace::Enabled("anything"));
}

TEST_F(EngineTest, LogLinesReachTheTraceWhenAsked) {
  CaptureTrace("log");
  dw::Log("door {} is stuck", 3);
  Step();
  EXPECT_TRUE(log.Contains("door 3 is stuck"));
  EXPECT_EQ(TraceCount("log door 3 is stuck"), 1);
}

TEST(RandomTest, SameSeedSameNumbersAndRangesHold) {
  dw::Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 50; ++i) a.push_back(dw::Random::Range(7));
  dw::Random::Seed(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(dw::Random::Range(7), a[static_cast<size_t>(i)]);
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 7000; ++i) {
    int v = dw::Random::Range(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++seen[static_cast<size_t>(v)];
  }
  // 7000 draws over 7 values give about 1000 each, so 800 leaves room for chance; the seed set
  // above makes the draws repeat from run to run.
  for (int count : seen) EXPECT_GT(count, 800);  // every value turns up
  for (int i = 0; i < 1000; ++i) {
    float f = dw::Random::Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  // Ranges that hold no whole number still give an answer: the lower end comes back.
  EXPECT_EQ(dw::Random::Range(0), 0);
  EXPECT_EQ(dw::Random::Range(5, 5), 5);
}

TEST_F(EngineTest, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
  std::thread::id ran;
  long long frame = -1;
  std::thread worker([&] {
    engine().Post([&] {
      ran = std::this_thread::get_id();
      frame = dw::Time::frameCount;
    });
  });
  // Joining first means the post is complete and frame can be read without a race; it is still -1
  // because Post only queues the work.
  worker.join();
  EXPECT_EQ(frame, -1);
  Step();
  EXPECT_EQ(ran, std::this_thread::get_id());
  EXPECT_EQ(frame, 1);
}

TEST(AssertTest, HandlerReceivesTheFailure) {
  std::string seen;
  auto old = dw::SetAssertHandler([&](std::string_view expr, std::string_view, int, std::string_view msg) {
    seen = std::string(expr) + " / " + std::string(msg);
  });
  int x = 3;
  DW_ASSERT(x == 4, "x must be four");
  // The handler refers to the local variable seen, so the old one goes back before the test
  // returns.
  dw::SetAssertHandler(std::move(old));
  EXPECT_EQ(seen, "x == 4 / x must be four");
}

// Both returns convert to Result: '7' gives 7, while 'x' lies above '9' and gives the error.
dw::Result<int> ParseDigit(char c) {
  if (c < '0' || c > '9') return dw::Error{"not a digit"};
  return c - '0';
}

TEST(ResultTest, ValueOrError) {
  auto ok = ParseDigit('7');
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 7);
  auto bad = ParseDigit('x');
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit");
}

}  // namespace
