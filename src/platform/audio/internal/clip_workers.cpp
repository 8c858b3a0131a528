/*
 * Makes clips on a small pool of threads fed from one locked queue. Push adds a clip and wakes one
 * worker; each worker loops in Run, taking the front clip and making it. The pool is a
 * function-local static, so its destructor joins the threads at exit.
 */
#include "platform/audio/internal/clip_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace dw {

namespace {

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    // The lock is released first, because a woken worker needs it to see stop_ and return.
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void Push(std::shared_ptr<const AudioClip> clip, bool urgent) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      if (threads_.empty()) {
        // Leaves a core for the main thread; clips are independent of each other.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        // One to four threads: 8 cores give 4, while 2 cores or an unknown count (0) give 1.
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
      }
      if (urgent) queue_.push_front(std::move(clip));
      else queue_.push_back(std::move(clip));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<const AudioClip> clip;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        clip = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs outside the lock, so Push and the other workers are not held up by a long clip.
      ClipWorkers::Make(*clip);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<const AudioClip>> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

bool ClipWorkers::Make(const AudioClip& clip) { return clip.TryMake(); }

void ClipWorkers::Push(std::shared_ptr<const AudioClip> clip, bool urgent) {
  ThePool().Push(std::move(clip), urgent);
}

}  // namespace dw
