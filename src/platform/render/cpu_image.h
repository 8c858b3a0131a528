#pragma once
// CpuImage: pixels kept on the CPU, the one image type of the engine. Textures, UI sprites and
// glyph atlas pages each hold one. Rows are stored top row first; texture coordinate (0, 0) is
// the top-left pixel's corner. The renderer uploads an image when it first sees its id and again
// whenever its version changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace dw {

/// Rgba8: four bytes a pixel (r, g, b, straight alpha). Alpha8: one byte of coverage that samples
/// as white with that alpha, so the colour it is drawn with tints it.
enum class CpuImageFormat { Rgba8 = 0, Alpha8 = 1 };

struct CpuImage {
  /// Unique for the life of the process; the renderer keys its GPU copies by it.
  uint64_t id = 0;
  /// Bumped whenever the pixels change (MarkChanged).
  uint64_t version = 1;
  int width = 0;
  int height = 0;
  CpuImageFormat format = CpuImageFormat::Rgba8;
  /// width * height * BytesPerPixel(format) bytes.
  std::vector<uint8_t> pixels;

  /// A new image with a fresh id, every byte set to `fill`; negative sizes become 0.
  static CpuImage Make(int width, int height, CpuImageFormat format = CpuImageFormat::Rgba8,
                       uint8_t fill = 0);
  /// 4 for Rgba8, 1 for Alpha8.
  static size_t BytesPerPixel(CpuImageFormat format);
  /// True when the image has pixels and the buffer holds all of them.
  bool valid() const;
  /// Writes one pixel (Alpha8 keeps the colour's alpha); outside the image nothing happens.
  void SetPixel(int x, int y, Color c);
  /// One pixel (Alpha8 reads as white with its coverage); clear outside the image.
  Color GetPixel(int x, int y) const;
  /// Marks the GPU copy stale; call after editing the pixels.
  void MarkChanged() { ++version; }
};

}  // namespace dw
