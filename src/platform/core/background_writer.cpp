#include "platform/core/background_writer.h"

namespace dw {

BackgroundWriter& BackgroundWriter::Shared() {
  static BackgroundWriter writer;
  return writer;
}

BackgroundWriter::BackgroundWriter() : jobs_(64) {}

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
  bool sleeping;
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    if (count_ == jobs_.size()) {
      // Full: a larger ring with the queued jobs moved to its front, in order.
      std::vector<std::function<void()>> larger(jobs_.size() * 2);
      for (size_t i = 0; i < count_; ++i) larger[i] = std::move(jobs_[(head_ + i) % jobs_.size()]);
      jobs_.swap(larger);
      head_ = 0;
    }
    jobs_[(head_ + count_) % jobs_.size()] = std::move(job);
    ++count_;
    ++posted_;
    sleeping = asleep_;
  }
  if (sleeping) wake_.notify_one();
}

void BackgroundWriter::Wake() { wake_.notify_one(); }

void BackgroundWriter::Drain() {
  if (OnWriterThread()) return;
  std::unique_lock lock(mutex_);
  const unsigned long long target = posted_;
  if (finished_ >= target) return;
  wake_.notify_one();
  done_.wait(lock, [&] { return finished_ >= target; });
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  auto lastJob = std::chrono::steady_clock::now();
  for (;;) {
    if (count_ == 0) {
      // Jobs posted before the end still run: they hold the player's last writes.
      if (stop_) return;
      if (std::chrono::steady_clock::now() - lastJob < kStayAwake) {
        wake_.wait_for(lock, kPollInterval);
      } else {
        asleep_ = true;
        wake_.wait(lock, [&] { return stop_ || count_ > 0; });
        asleep_ = false;
      }
      continue;
    }
    std::function<void()> job = std::move(jobs_[head_]);
    jobs_[head_] = nullptr;
    head_ = (head_ + 1) % jobs_.size();
    --count_;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    ++finished_;
    lastJob = std::chrono::steady_clock::now();
    done_.notify_all();
  }
}

}  // namespace dw
