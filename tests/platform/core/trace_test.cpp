// The trace's buffer and history: each line reaches the sink once, in order, and a history
// cleared before a flush still hands its unflushed lines on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace {

// The trace is shared by the whole process, so each test starts by emptying it and ends by putting
// the sink and the categories back.
class TraceTest : public ::testing::Test {
 protected:
  std::vector<std::string> sunk;
  TraceTest() {
    dw::Trace::ClearHistory();
    // Lines left unflushed by earlier code survive ClearHistory; flushing them before SetSink
    // keeps them out of sunk.
    dw::Trace::Flush();
    dw::Trace::Enable("door");
    dw::Trace::SetSink([this](const std::string& line) { sunk.push_back(line); });
  }
  ~TraceTest() override {
    dw::Trace::Flush();
    // The sink captures this, so it has to be gone before sunk is destroyed. The flush above comes
    // first, while sunk can still take lines.
    dw::Trace::SetSink({});
    dw::Trace::Enable("");
    dw::Trace::ClearHistory();
  }
  // Builds the expected text from the current time and frame. It matches only while the clock
  // stands still between the DW_TRACE call and this one.
  static std::string Line(std::string_view what) {
    return dw::Trace::FormatLine(dw::Time::time, dw::Time::frameCount, "door", what);
  }
};

TEST_F(TraceTest, EachLineReachesTheSinkOnceInOrder) {
  DW_TRACE("door", "open {}", "D1");
  DW_TRACE("lamp", "off");  // category off: never written
  DW_TRACE("door", "a long line that does not fit a short string: {}", 42);
  EXPECT_TRUE(sunk.empty());
  dw::Trace::Flush();
  const std::vector<std::string> expected = {Line("open D1"),
                                             Line("a long line that does not fit a short string: 42")};
  EXPECT_EQ(sunk, expected);
  EXPECT_EQ(dw::Trace::History(), expected);
  dw::Trace::Flush();
  EXPECT_EQ(sunk, expected);
}

TEST_F(TraceTest, LinesWrittenBeforeAHistoryClearStillReachTheSink) {
  DW_TRACE("door", "first");
  dw::Trace::Flush();
  DW_TRACE("door", "second");
  // At this point "first" has been flushed and "second" has not. The clear empties the history of
  // both, but "second" still waits for the sink.
  dw::Trace::ClearHistory();
  EXPECT_TRUE(dw::Trace::History().empty());
  DW_TRACE("door", "third");
  dw::Trace::Flush();
  EXPECT_EQ(sunk, (std::vector<std::string>{Line("first"), Line("second"), Line("third")}));
  EXPECT_EQ(dw::Trace::History(), (std::vector<std::string>{Line("third")}));
}

}  // namespace
