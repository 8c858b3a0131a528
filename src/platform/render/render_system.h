#pragma once
// RenderSystem: draws the frame (step 7) through the OpenGL backend while a window's context is
// attached; without one (headless) it does nothing. The 2D overlays (the UI toolkit, the debug
// overlay) record into their own Draw2D lists every frame, in order, over the 3D view.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/draw2d.h"
#include "platform/render/render_stats.h"

namespace dw {

class Engine;
namespace gl {
class GlRenderer;
}

class RenderSystem : public EngineSystem {
 public:
  /// Overlay order of the debug overlay; the UI draws below it.
  static constexpr int kDebugOverlayOrder = 1000;
  using OverlayFn = std::function<void(Draw2D&)>;

  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  /// Creates the GPU side in the current GL context; false with `error` set on failure.
  bool AttachGpu(std::string& error);
  /// Frees the GPU side while its context is still current (safe when none is attached).
  void DetachGpu();
  bool hasGpu() const { return renderer_ != nullptr; }

  /// Size of the window's drawable area in pixels, set by the runner every frame.
  void SetDrawableSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  /// Adds a 2D overlay drawn every frame; lower orders draw first.
  void AddOverlay(int order, OverlayFn draw);
  DebugOverlay& debugOverlay() { return debugOverlay_; }

  /// Counts of the last frame drawn.
  const RenderStats& stats() const;
  /// Reads the last drawn frame (before it is shown) as RGBA rows from the top; false headless.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  /// Waits until the GPU has finished every command given so far (frame timing in benchmarks).
  void Finish();

  void Render() override;
  void Shutdown() override;

 private:
  struct Overlay {
    int order;
    OverlayFn draw;
    std::unique_ptr<Draw2D> list;
  };
  Engine& engine_;
  std::unique_ptr<gl::GlRenderer> renderer_;
  int width_ = 0, height_ = 0;
  std::vector<Overlay> overlays_;
  std::vector<const Draw2D*> lists_;
  DebugOverlay debugOverlay_;
  RenderStats emptyStats_;
};

}  // namespace dw
