// Scenario scripts: any bytes, read as a script, give commands or a located message.
#include "fuzz_support.h"
#include "platform/app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)dwfuzz::Folder();
  std::string_view text = dwfuzz::Text(data, size);
  (void)dw::ParseScenario("fuzz.txt", text, true);
  (void)dw::ParseScenario("fuzz.txt", text, false);
  return 0;
}
