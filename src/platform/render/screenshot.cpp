/*
 * Parses screenshot requests and writes pixel buffers as PNG files; both functions report failure
 * through a false result and a message in error.
 */
#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dw {

bool ParseScreenshotRequest(std::string_view text, ScreenshotRequest& out, std::string& error) {
  // Splits at the first colon, so the path may contain more: "2.5:C:/a.png" gives 2.5 and
  // "C:/a.png".
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    error = "screenshot \"" + std::string(text) + "\": expected T:FILE.png";
    return false;
  }
  std::string number(text.substr(0, colon));
  char* end = nullptr;
  errno = 0;
  double t = std::strtod(number.c_str(), &end);
  // The end check rejects trailing text such as "3s", and !(t >= 0.0) also rejects NaN, which t <
  // 0.0 would let through.
  if (errno != 0 || end != number.c_str() + number.size() || !(t >= 0.0) || t > 1e7) {
    error = "screenshot \"" + std::string(text) + "\": the time must be a number of seconds, at least 0";
    return false;
  }
  std::string path(text.substr(colon + 1));
  // Five characters is the minimum, so a bare ".png" without a name fails.
  if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0) {
    error = "screenshot \"" + std::string(text) + "\": the file must end in .png";
    return false;
  }
  out = {t, std::move(path), false};
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "screenshot " + path + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "screenshot " + path + ": cannot write the file (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace dw
