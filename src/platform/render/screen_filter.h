#pragma once
// ScreenFilter: a full-screen look over the rendered view while it is enabled, inside `rect`
// (x, y, width, height in 0..1 of the window, from the lower left). Two looks: "LED screen"
// (a grid of glowing pixels) and "old TV" (scanlines, noise, vignette, a slight colour bleed).
// When several are enabled over the same pixels, the one enabled last shows.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render_world.h"

namespace dw {

enum class ScreenLook { LedScreen = 0, OldTv = 1 };

class ScreenFilter : public Component {
  DW_COMPONENT(ScreenFilter, Component)
 public:
  ScreenLook look = ScreenLook::LedScreen;
  /// 0 shows the plain view, 1 the full look.
  float intensity = 1.0f;
  Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
  /// LED screen: size of one LED cell in window pixels.
  float pixelSize = 6.0f;
  /// LED screen: light bleeding around each LED.
  float glow = 0.6f;
  /// Old TV: depth of the scanlines (0..1).
  float scanlines = 0.35f;
  /// Old TV: strength of the moving grain (0..1).
  float noise = 0.12f;
  /// Old TV: darkening towards the corners (0..1).
  float vignette = 0.5f;
  /// Old TV: how far red and blue drift apart, in fractions of the width.
  float colorBleed = 0.0025f;

  template <class V>
  void Fields(V& v) {
    v("look", look);
    v("intensity", intensity);
    v("rect", rect);
    v("pixelSize", pixelSize);
    v("glow", glow);
    v("scanlines", scanlines);
    v("noise", noise);
    v("vignette", vignette);
    v("colorBleed", colorBleed);
  }

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;
  uint64_t activation = 0;
};

}  // namespace dw
