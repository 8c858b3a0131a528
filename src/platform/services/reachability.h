#pragma once
// Reachability: whether the device can reach the internet. `--offline` makes the desktop
// build's answer NotReachable; the local services then fail their requests as a phone without a
// connection would.

namespace dw {

enum class InternetReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual InternetReachability internetReachability() const = 0;
  bool isOnline() const { return internetReachability() != InternetReachability::NotReachable; }
};

}  // namespace dw
