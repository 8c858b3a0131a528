// libFuzzer target for the save-file loader. The first byte picks the record and whether the
// rest is a whole file or a payload to be put behind a sound header and checksum (so the fuzzer
// reaches the decoder instead of stopping at the checksum).
//
// Build and run (clang):
//   cmake -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_BUILD_FUZZ=ON -DDW_BUILD_BENCH=OFF
//   cmake --build build/fuzz --target save_file_fuzz
//   ASAN_OPTIONS=detect_leaks=0 build/fuzz/tests/platform/storage/save_file_fuzz -max_total_time=60
// Leak detection is off because a file may legitimately tie shared objects into a cycle, which
// std::shared_ptr never frees (the memory is bounded by the file size).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/storage/save_file.h"
#include "save_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (dw::SetLogToStderr(false), true);
  (void)quiet;
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] & 3) {
    case 0: (void)dw::SaveFile::Decode<dwtest::MapSave>(rest, "fuzz"); break;
    case 1: (void)dw::SaveFile::Decode<dwtest::TreeSave>(rest, "fuzz"); break;
    case 2: (void)dw::SaveFile::Decode<dwtest::MapSave>(dw::SaveFile::Wrap("MapSave", rest), "fuzz"); break;
    default:
      (void)dw::SaveFile::Decode<dwtest::TreeSave>(dw::SaveFile::Wrap("TreeSave", rest), "fuzz");
      break;
  }
  return 0;
}
