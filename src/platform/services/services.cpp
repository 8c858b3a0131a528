#include "platform/services/services.h"

#include <algorithm>
#include <vector>

#include "platform/core/assert.h"

namespace dw {
namespace {
// Every live instance, oldest first; they may die in any order.
std::vector<Services*>& Live() {
  static std::vector<Services*> live;
  return live;
}
}  // namespace

Services::Services() { Live().push_back(this); }

Services::~Services() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Services* Services::Current() { return Live().empty() ? nullptr : Live().back(); }

Services& Services::Get() {
  DW_ASSERT(Current() != nullptr, "no outside services are installed");
  return *Current();
}

}  // namespace dw
