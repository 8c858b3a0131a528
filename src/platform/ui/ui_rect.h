#pragma once
// UiRect: an axis-aligned rectangle (min corner, max corner). UI rects are in canvas units in an
// element's own space, or in screen pixels (origin at the bottom-left corner, y up).

#include <algorithm>

#include "platform/math/math.h"

namespace dw {

struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  /// True when `p` lies inside or on the border.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The overlap of two rects (empty, with max < min, when they do not overlap).
  static UiRect Intersect(const UiRect& a, const UiRect& b) {
    return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
            {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
  }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace dw
