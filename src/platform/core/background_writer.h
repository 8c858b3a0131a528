#pragma once
// BackgroundWriter: the one thread that writes files for the main thread (the preference
// store's commits, the analytics outbox). Jobs run one at a time in the order posted, so a
// store's later commit never overtakes an earlier one. The thread starts with the first job and
// is joined at exit after finishing every job posted. Jobs must not write log or trace lines
// (those are the main thread's): they hand messages back to their owner.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace dw {

class BackgroundWriter {
 public:
  /// The process's writer.
  static BackgroundWriter& Shared();
  ~BackgroundWriter();

  /// Queues `job`; it runs on the writer thread after every job posted before it.
  void Post(std::function<void()> job);
  /// Returns once every job posted before the call has run.
  void Drain();
  /// True when called from the writer thread.
  bool OnWriterThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  BackgroundWriter() = default;
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  unsigned long long posted_ = 0;
  unsigned long long finished_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace dw
