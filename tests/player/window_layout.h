#pragma once
// Reading a real window's picture against the layout of the game's UI at 1280 x 720: where a
// rect transform must land in window pixels, and the share of pixels in or around it that pass a
// colour test. Shared by the window tests of the HUD and the result screens.

#include <functional>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "screenshot.h"

namespace windowtest {

constexpr int kWidth = 1280, kHeight = 720;
// Canvas units are authored for 1920 x 1080; at 1280 x 720 both axes scale by the same 2/3, so
// the width-or-height match of the HUD's canvas does not matter.
constexpr float kScale = 720.0f / 1080.0f;

/// A rect in window pixels from the top left: [x0, x1) x [y0, y1).
struct PixelRect {
  float x0, y0, x1, y1;
  float cx() const { return 0.5f * (x0 + x1); }
  float cy() const { return 0.5f * (y0 + y1); }
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

/// The rect of `rt` in canvas units from the bottom left, worked out from the authored anchors,
/// pivot, position and size of it and its parents up to the canvas, which covers the screen.
inline dw::UiRect CanvasRect(const dw::RectTransform& rt) {
  const dw::RectTransform* parent = dw::AsRect(rt.transform()->parent());
  if (!parent || rt.gameObject()->GetComponent<dw::Canvas>())
    return {dw::Vec2(0.0f), dw::Vec2(kWidth, kHeight) / kScale};
  const dw::UiRect p = CanvasRect(*parent);
  const dw::Vec2 span = p.max - p.min;
  const dw::Vec2 size = (rt.anchorMax() - rt.anchorMin()) * span + rt.sizeDelta();
  const dw::Vec2 pivotAt =
      p.min + glm::mix(rt.anchorMin(), rt.anchorMax(), rt.pivot()) * span + rt.anchoredPosition();
  const dw::Vec2 min = pivotAt - rt.pivot() * size;
  return {min, min + size};
}

/// Where the layout must put `rt` on the window.
inline PixelRect Expected(const dw::RectTransform& rt) {
  const dw::UiRect r = CanvasRect(rt);
  return {r.min.x * kScale, kHeight - r.max.y * kScale, r.max.x * kScale, kHeight - r.min.y * kScale};
}

/// The same rect as the layout computed it.
inline PixelRect Laid(const dw::RectTransform& rt) {
  const dw::UiRect r = rt.screenRect();
  return {r.min.x, kHeight - r.max.y, r.max.x, kHeight - r.min.y};
}

using PixelTest = std::function<bool(dw::Vec3)>;

/// The share of the pixels inside `r` (or inside the ellipse it bounds) that pass `test`.
inline float Coverage(const dwtest::Screenshot& shot, const PixelRect& r, const PixelTest& test,
                      bool ellipse = false) {
  int in = 0, hit = 0;
  for (int y = int(r.y0); y < int(r.y1); ++y)
    for (int x = int(r.x0); x < int(r.x1); ++x) {
      const float dx = (x + 0.5f - r.cx()) / (0.5f * r.w()), dy = (y + 0.5f - r.cy()) / (0.5f * r.h());
      if (ellipse && dx * dx + dy * dy > 1.0f) continue;
      ++in;
      hit += test(shot.At255(x, y)) ? 1 : 0;
    }
  return in ? float(hit) / float(in) : 0.0f;
}

/// The share of the pixels in the band `from`..`to` pixels outside `r` that pass `test`.
inline float CoverageAround(const dwtest::Screenshot& shot, const PixelRect& r, float from, float to,
                            const PixelTest& test) {
  int in = 0, hit = 0;
  for (int y = int(r.y0 - to); y < int(r.y1 + to); ++y)
    for (int x = int(r.x0 - to); x < int(r.x1 + to); ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const bool inner = x >= r.x0 - from && x < r.x1 + from && y >= r.y0 - from && y < r.y1 + from;
      if (inner) continue;
      ++in;
      hit += test(shot.At255(x, y)) ? 1 : 0;
    }
  return in ? float(hit) / float(in) : 0.0f;
}

/// Within `tolerance` (0..255 per channel) of the colour `c` (0..1 per channel).
inline PixelTest Near(dw::Vec3 c, float tolerance) {
  return [c, tolerance](dw::Vec3 p) {
    const dw::Vec3 d = glm::abs(p - c * 255.0f);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
  };
}

/// Glyph and icon white.
inline bool White(dw::Vec3 p) { return p.x > 225 && p.y > 225 && p.z > 225; }

}  // namespace windowtest
