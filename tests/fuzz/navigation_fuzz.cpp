// Navigation settings: any bytes, read as content/navigation.json, give settings or a located message.
#include "fuzz_support.h"
#include "platform/nav/navigation_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)dwfuzz::Folder();
  (void)dw::ParseNavigationSettings("navigation.json", std::string(dwfuzz::Text(data, size)));
  return 0;
}
