#include "platform/services/services.h"

#include "platform/core/assert.h"

namespace dw {
namespace {
Services*& Installed() {
  static Services* current = nullptr;
  return current;
}
}  // namespace

Services::Services() : previous_(Installed()) { Installed() = this; }

Services::~Services() {
  if (Installed() == this) Installed() = previous_;
}

Services* Services::Current() { return Installed(); }

Services& Services::Get() {
  DW_ASSERT(Installed() != nullptr, "no outside services are installed");
  return *Installed();
}

}  // namespace dw
