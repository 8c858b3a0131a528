// Sound and voice lists: any bytes, read as content/audio/sounds.json, give clips or located
// messages; clip files that leave the content folder are refused without being opened.
#include "fuzz_support.h"
#include "platform/audio/audio_clip_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::path file = dwfuzz::WriteInput("content/audio/sounds.json", dwfuzz::Text(data, size));
  (void)dw::AudioClipLibrary::LoadManifest(file.string(), (dwfuzz::Folder() / "content").string());
  dw::AudioClipLibrary::Clear();
  return 0;
}
