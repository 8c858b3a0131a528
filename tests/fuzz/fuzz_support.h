#pragma once
// Shared by the fuzz targets: quiet logs, and the input written to a file for loaders that read
// files (in a folder of this process under /dev/shm when there is one, so it stays in memory).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace dwfuzz {

/// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A folder for this process's files, made on first use.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    dw::SetLogToStderr(false);
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::filesystem::path p = base / ("dw-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

/// Writes `text` to `name` inside Folder() and returns its path.
inline std::filesystem::path WriteInput(const std::string& name, std::string_view text) {
  std::filesystem::path p = Folder() / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  return p;
}

}  // namespace dwfuzz
