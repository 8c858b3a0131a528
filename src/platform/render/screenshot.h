#pragma once
// Screenshots: PNG files of the window, on F12 and at times asked for on the command line
// ("T:FILE.png": T seconds after the start of the run).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct ScreenshotRequest {
  double seconds = 0.0;
  std::string path;
  bool taken = false;
};

/// Parses "T:FILE.png" (T a number of seconds, at least 0; FILE ending in .png). On failure
/// returns false with `error` saying what is wrong.
bool ParseScreenshotRequest(std::string_view text, ScreenshotRequest& out, std::string& error);

/// Writes RGBA rows (from the top) as a PNG; false with `error` set when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace dw
