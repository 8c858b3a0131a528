// The background writer: jobs run one at a time in the order posted, off the calling thread,
// and Drain returns only once every job posted before it has run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/background_writer.h"

namespace {

TEST(BackgroundWriterTest, JobsRunInOrderOffTheCallerAndDrainWaitsForThem) {
  dw::BackgroundWriter& writer = dw::BackgroundWriter::Shared();
  std::vector<int> order;  // touched by the writer only until Drain returns
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::atomic<bool> offCaller{true};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 200; ++i)
    writer.Post([&, i] {
      if (running.fetch_add(1) != 0) ++overlaps;
      if (std::this_thread::get_id() == caller) offCaller = false;
      if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      order.push_back(i);
      // A job that posts more work runs it in place, before the jobs queued behind it.
      if (i == 10) writer.Post([&] { order.push_back(-1); });
      running.fetch_sub(1);
    });
  writer.Drain();
  ASSERT_EQ(order.size(), 201u);
  for (int i = 0, at = 0; i < 200; ++i, ++at) {
    EXPECT_EQ(order[static_cast<size_t>(at)], i);
    if (i == 10) {
      EXPECT_EQ(order[static_cast<size_t>(++at)], -1);
    }
  }
  EXPECT_EQ(overlaps, 0);
  EXPECT_TRUE(offCaller);
  EXPECT_FALSE(writer.OnWriterThread());
}

}  // namespace
