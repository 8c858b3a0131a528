#pragma once
// Reachability: whether the device can reach the internet. `--offline` makes the desktop
// build's answer Offline; the local services then fail their requests as a phone without a
// connection would.

namespace dw {

enum class InternetReachability {
  Offline = 0,
  CellularData = 1,
  LocalNetwork = 2,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual InternetReachability internetReachability() const = 0;
  bool isOnline() const { return internetReachability() != InternetReachability::Offline; }
};

}  // namespace dw
