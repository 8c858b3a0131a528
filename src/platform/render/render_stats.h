#pragma once
// Counts of what the renderer drew in the last frame (shown by the debug overlay, printed by
// the frame benchmark).

namespace dw {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshRenderers = 0;
  int culled = 0;
  int lights = 0;
  int particles = 0;
  int cameras = 0;
  int screenFilters = 0;
};

}  // namespace dw
