// libFuzzer target for the scene loader: any bytes, read as a scene file and as a template
// file, must give either objects or located messages, never a crash. Files named by template
// instances come from the real content folder, so the seed corpus can reach them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data_test_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/content_library.h"
#include "platform/data/scene_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    datatest::RegisterDataTestTypes();
    dw::SetLogToStderr(false);
    return true;
  }();
  (void)ready;
  // Never destroyed: it must not outlive the object table at exit.
  static dw::ContentLibrary& content = *new dw::ContentLibrary(DW_FUZZ_CONTENT_DIR);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto scene = content.LoadSceneText("fuzz.json", text);
  if (scene) {
    dw::Engine engine;
    engine.InstantiateAll(**scene);
    // Dumps of what loaded are read back too (paths in them may be ambiguous, so they may fail).
    auto again = content.LoadSceneText("dump.json", dw::DumpScene(engine));
    (void)again;
  }
  auto single = content.LoadTemplateText("fuzz.json", text);
  if (single) {
    dw::Engine engine;
    engine.Instantiate(**single);
  }
  return 0;
}
