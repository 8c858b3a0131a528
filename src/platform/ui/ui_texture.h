#pragma once
// UiTexture: pixels the UI draws with (sprite images, glyph atlas pages), kept on the CPU. The
// renderer uploads a texture when it first sees its id and again whenever its version changes.
// Rows are stored top row first; texture coordinate (0, 0) is the top-left pixel's corner.

#include <cstdint>
#include <vector>

namespace dw {

enum class UiTextureFormat { Rgba8 = 0, Alpha8 = 1 };

struct UiTexture {
  /// Unique for the life of the process; the renderer keys its copies by it.
  uint64_t id = 0;
  int width = 0;
  int height = 0;
  UiTextureFormat format = UiTextureFormat::Rgba8;
  /// width * height * (4 for Rgba8, 1 for Alpha8) bytes.
  std::vector<uint8_t> pixels;
  /// Bumped whenever pixels change (glyph atlas pages grow).
  uint32_t version = 1;

  /// A new texture with a fresh id and cleared pixels.
  static UiTexture Make(int width, int height, UiTextureFormat format);
};

}  // namespace dw
