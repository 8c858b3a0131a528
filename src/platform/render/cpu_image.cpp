/*
 * Holds a picture in main memory as rows of bytes, one per pixel for Alpha8 and four (r, g, b, a)
 * otherwise. Make takes a new id from an atomic counter and sizes the pixels; SetPixel and
 * GetPixel convert between bytes and 0..1 colours. Both check the position and valid() first, so
 * writes outside the image are dropped and reads there give a clear colour.
 */
#include "platform/render/cpu_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace dw {
namespace {

std::atomic<uint64_t> gNextImageId{1};

// Rounds to the nearest byte instead of cutting off: 0.5 × 255 = 127.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

CpuImage CpuImage::Make(int width, int height, CpuImageFormat format, uint8_t fill) {
  CpuImage image;
  image.id = gNextImageId++;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.format = format;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * BytesPerPixel(format), fill);
  return image;
}

size_t CpuImage::BytesPerPixel(CpuImageFormat format) { return format == CpuImageFormat::Alpha8 ? 1 : 4; }

// Checks the buffer against the size, since SetPixel and GetPixel rely on it before indexing.
bool CpuImage::valid() const {
  if (width <= 0 || height <= 0) return false;
  return pixels.size() >= size_t(width) * size_t(height) * BytesPerPixel(format);
}

void CpuImage::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return;
  size_t at = size_t(y) * size_t(width) + size_t(x);
  if (format == CpuImageFormat::Alpha8) {
    pixels[at] = ToByte(c.a);
    return;
  }
  uint8_t* p = &pixels[at * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color CpuImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return Color::Clear();
  size_t at = size_t(y) * size_t(width) + size_t(x);
  // Alpha8 stores no colour, so it reads back as white with the stored alpha.
  if (format == CpuImageFormat::Alpha8) return {1.0f, 1.0f, 1.0f, pixels[at] / 255.0f};
  const uint8_t* p = &pixels[at * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace dw
