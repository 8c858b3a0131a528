// Named materials: any bytes, read as content/materials.json, give materials or a located message.
#include "fuzz_support.h"
#include "platform/render/material_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)dw::LoadMaterials(dwfuzz::WriteInput("materials.json", dwfuzz::Text(data, size)));
  return 0;
}
