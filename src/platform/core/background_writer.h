#pragma once
// BackgroundWriter: the one thread that writes files for the main thread (the preference
// store's commits, the analytics outbox). Jobs run one at a time in the order posted, so a
// store's later commit never overtakes an earlier one. The thread starts with the first job and
// is joined at exit after finishing every job posted. Jobs must not write log or trace lines
// (those are the main thread's): they hand messages back to their owner.
//
// Waking a sleeping thread costs the waker a system call of several microseconds, so the writer
// stays awake for a while after a job, looking for new ones every kPollInterval; posting to it
// then takes only a lock. After kStayAwake without a job it sleeps until the next post wakes it.
// A caller that is about to wait for a job calls Wake() (Drain does) so it never waits for the
// next look.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dw {

class BackgroundWriter {
 public:
  /// How often an awake writer with nothing to do looks for jobs.
  static constexpr std::chrono::milliseconds kPollInterval{2};
  /// How long the writer stays awake after its last job.
  static constexpr std::chrono::milliseconds kStayAwake{500};

  /// The process's writer.
  static BackgroundWriter& Shared();
  ~BackgroundWriter();

  /// Queues `job`; it runs on the writer thread after every job posted before it. A job that
  /// captures no more than two pointers is stored without allocating.
  void Post(std::function<void()> job);
  /// Starts the writer on its queue at once (for a caller about to wait for a job).
  void Wake();
  /// Returns once every job posted before the call has run.
  void Drain();
  /// True when called from the writer thread.
  bool OnWriterThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  BackgroundWriter();
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  // A ring of queued jobs: head_ is the next to run, count_ how many wait.
  std::vector<std::function<void()>> jobs_;
  size_t head_ = 0;
  size_t count_ = 0;
  bool asleep_ = false;  // the writer waits without a time limit: a post must wake it
  unsigned long long posted_ = 0;
  unsigned long long finished_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace dw
