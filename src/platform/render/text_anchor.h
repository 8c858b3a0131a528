#pragma once
// Where a block of text sits relative to its position: shared by 3D text and UI text.

namespace dw {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

/// Makes TextAnchor known to scene files by its value names.
void RegisterTextAnchor();

}  // namespace dw
