#include "platform/core/background_writer.h"

namespace dw {

BackgroundWriter& BackgroundWriter::Shared() {
  static BackgroundWriter writer;
  return writer;
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Post(std::function<void()> job) {
  if (OnWriterThread()) {
    job();  // a job posting more work runs it in place, keeping the order
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    jobs_.push_back(std::move(job));
    ++posted_;
  }
  wake_.notify_one();
}

void BackgroundWriter::Drain() {
  if (OnWriterThread()) return;
  std::unique_lock lock(mutex_);
  const unsigned long long target = posted_;
  done_.wait(lock, [&] { return finished_ >= target; });
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Jobs posted before the end still run: they hold the player's last writes.
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    ++finished_;
    done_.notify_all();
  }
}

}  // namespace dw
