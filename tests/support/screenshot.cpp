/*
 * Decodes a picture into a flat RGBA array and samples it; both the single-pixel and the mean
 * lookups go through At255 and so share its clamping.
 */
#include "screenshot.h"

#include <stb_image.h>

#include <algorithm>

namespace dwtest {

dw::Vec3 Screenshot::At255(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // Four bytes a pixel: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p =
      &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {float(p[0]), float(p[1]), float(p[2])};
}

dw::Vec3 Screenshot::At(int x, int y) const { return At255(x, y) / 255.0f; }

dw::Vec3 Screenshot::Mean(int cx, int cy, int r) const {
  dw::Vec3 sum{0.0f};
  // Past the edge, clamped pixels count repeatedly, so the divisor stays (2r+1)².
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) sum += At(x, y);
  return sum / static_cast<float>((2 * r + 1) * (2 * r + 1));
}

Screenshot ReadScreenshot(const std::string& path) {
  Screenshot shot;
  int channels = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4)) {
    shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
    stbi_image_free(data);
  } else {
    shot.width = shot.height = 0;
  }
  return shot;
}

}  // namespace dwtest
