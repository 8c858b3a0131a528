#pragma once
// Screenshot: a picture the windowed runner wrote, read back for checks on what a player sees.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace dwtest {

struct Screenshot {
  /// Size in pixels; 0 x 0 when the file could not be read.
  int width = 0, height = 0;
  /// RGBA bytes, rows from the top of the window.
  std::vector<uint8_t> rgba;

  /// The colour of the pixel `x` from the left and `y` from the top, 0..1 per channel;
  /// coordinates outside the picture are clamped to its edge.
  dw::Vec3 At(int x, int y) const;
  /// The same colour, 0..255 per channel.
  dw::Vec3 At255(int x, int y) const;
  /// The mean colour of the square of side 2r+1 around (cx, cy), 0..1 per channel.
  dw::Vec3 Mean(int cx, int cy, int r) const;
};

/// Reads a PNG as RGBA; a picture of 0 x 0 when the file is missing or unreadable.
Screenshot ReadScreenshot(const std::string& path);

/// Perceived brightness of a 0..1 colour.
inline float Luma(dw::Vec3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

}  // namespace dwtest
