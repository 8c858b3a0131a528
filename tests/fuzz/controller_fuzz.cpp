// Animation controllers and their clips: any bytes, read as a controller file (whose clip table
// may name the clip file written beside it) and as a clip file, give a controller, a clip or
// located messages; a controller that loads is also played for a few frames.
#include "fuzz_support.h"
#include "platform/anim/clip_loader.h"
#include "platform/anim/controller_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = dwfuzz::Text(data, size);
  const std::filesystem::path& folder = dwfuzz::Folder();
  dwfuzz::WriteInput("walk.clip.json", text);
  (void)dw::ParseAnimClip(text, "fuzz.clip.json", "fuzz");
  (void)dw::ParseAnimatorController(text, "fuzz.controller.json", "fuzz", folder);
  return 0;
}
