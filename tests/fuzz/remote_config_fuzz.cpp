// Remote configuration: any bytes, as the content folder's remote_config.json, make a fetch that
// completes or fails with a located message.
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/services/local_services.h"
#include "platform/services/remote_config_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dwfuzz::WriteInput("content/remote_config.json", dwfuzz::Text(data, size));
  std::filesystem::create_directories(dwfuzz::Folder() / "data");
  dw::Engine engine;
  dw::LocalServiceSettings settings;
  settings.remoteConfig.fetchLatency = 0.0;
  dw::LocalServices& services =
      dw::InstallLocalServices(engine, settings, {}, dwfuzz::Folder() / "content", dwfuzz::Folder() / "data");
  bool done = false;
  services.remoteConfig().FetchAsync(std::chrono::seconds(0), [&](dw::TaskStatus) { done = true; });
  for (int frame = 0; frame < 5 && !done; ++frame) engine.Frame(1.0f / 60.0f);
  engine.Shutdown();
  return 0;
}
