#pragma once
// ClipWorkers: the threads that make clips asked for with AudioClip::Request, oldest request
// first (urgent ones ahead). The threads start with the first request; at exit, requests not
// yet started are dropped and the ones being made are finished.

#include <memory>

namespace dw {

class AudioClip;

class ClipWorkers {
 public:
  /// Queues `clip` to be made (at the front when `urgent`).
  static void Push(std::shared_ptr<const AudioClip> clip, bool urgent);
  /// Makes `clip` on this thread unless another thread has started; false when it has.
  static bool Make(const AudioClip& clip);
};

}  // namespace dw
