// The local services' settings and keys: any bytes, read as services.json and as
// service_keys.json, give settings or a located message.
#include "fuzz_support.h"
#include "platform/services/service_keys.h"
#include "platform/services/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = dwfuzz::Text(data, size);
  (void)dw::ParseServiceSettings(text, "services.json");
  (void)dw::LoadServiceKeys(dwfuzz::WriteInput("service_keys.json", text));
  return 0;
}
