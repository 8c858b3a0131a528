// A service event's handler list while it is being raised: handlers that remove themselves or
// others, add new ones, clear the list or raise the event again each see the list the way the
// ad manager relies on.
#include "platform/services/service_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Checks how an event treats changes to its handler list in the middle of a raise. The recorder
// owns an event and notes each call as name plus value, so handler "a" raised with 1 gives "a1".
// The note is made before the extra action runs, which keeps the list in calling order even when
// that action raises the event again.
struct Recorder {
  dw::ServiceEvent<int> event;
  std::vector<std::string> heard;
  int Add(const std::string& name, std::function<void(int)> also = {}) {
    return event.Add([this, name, also](int n) {
      heard.push_back(name + std::to_string(n));
      if (also) also(n);
    });
  }
};

TEST(ServiceEventTest, AHandlerRemovedWhileRaisingIsSkippedAndGoneAfterwards) {
  Recorder r;
  // The first handler needs the id of one that is added after it, so it captures this variable by
  // reference and reads it only when raised.
  int second = 0;
  int first = r.Add("a", [&](int) { r.event.Remove(second); });
  second = r.Add("b");
  r.Add("c", [&](int) { r.event.Remove(first); });
  r.event.Raise(1);
  r.event.Raise(2);
  EXPECT_THAT(r.heard, ElementsAre("a1", "c1", "c2"));
}

TEST(ServiceEventTest, AHandlerRemovingItselfRunsToItsEndAndHearsNoMore) {
  Recorder r;
  int self = 0;
  std::string captured = "still here";
  // The string is copied into the handler itself. If Remove destroyed the handler at once, the
  // line after it would read freed memory.
  self = r.event.Add([&, captured](int n) {
    r.event.Remove(self);
    r.heard.push_back(captured + std::to_string(n));  // its own captures are still alive
  });
  r.Add("b");
  r.event.Raise(1);
  r.event.Raise(2);
  EXPECT_THAT(r.heard, ElementsAre("still here1", "b1", "b2"));
}

TEST(ServiceEventTest, AHandlerAddedWhileRaisingFirstHearsTheNextRaise) {
  Recorder r;
  bool added = false;
  r.Add("a", [&](int) {
    // Without the flag each raise would add one more "new" handler.
    if (!added) r.Add("new");
    added = true;
  });
  r.event.Raise(1);
  r.event.Raise(2);
  EXPECT_THAT(r.heard, ElementsAre("a1", "a2", "new2"));
}

TEST(ServiceEventTest, ARaiseInsideAHandlerReachesEveryHandler) {
  Recorder r;
  int second = 0;
  r.Add("a", [&](int n) {
    // Only the outer raise goes in here, otherwise the handler would raise the event without end.
    if (n == 1) {
      r.event.Remove(second);
      r.event.Raise(2);
    }
  });
  second = r.Add("b");
  r.Add("c");
  r.event.Raise(1);
  r.event.Raise(3);
  // Raise 1 calls a, which removes b and raises 2. That inner raise runs a and c to the end, and
  // only then does the outer one go on with c, hence "c2" before "c1".
  EXPECT_THAT(r.heard, ElementsAre("a1", "a2", "c2", "c1", "a3", "c3"));
}

TEST(ServiceEventTest, ClearWhileRaisingStopsTheRestAndEmptiesTheList) {
  Recorder r;
  r.Add("a", [&](int) { r.event.Clear(); });
  r.Add("b");
  r.event.Raise(1);
  EXPECT_TRUE(r.event.empty());
  r.event.Raise(2);
  // A cleared event still takes new handlers. Raise 2 reached nobody, and "late" hears 3 but not
  // 4, as it is removed in between.
  int late = r.Add("late");
  r.event.Raise(3);
  r.event.Remove(late);
  r.event.Raise(4);
  EXPECT_THAT(r.heard, ElementsAre("a1", "late3"));
  EXPECT_TRUE(r.event.empty());
}

TEST(ServiceEventTest, HandlersReadTheRaisedValueItselfNotACopy) {
  dw::ServiceEvent<std::string, int> event;
  std::vector<const std::string*> seen;
  event.Add([&](const std::string& text, int) { seen.push_back(&text); });
  event.Add([&](const std::string& text, int) { seen.push_back(&text); });
  const std::string raised = "a description longer than a short string keeps";
  event.Raise(raised, 1);
  // Compares addresses, so a copy with the same text would fail.
  EXPECT_THAT(seen, ElementsAre(&raised, &raised));
}

}  // namespace
