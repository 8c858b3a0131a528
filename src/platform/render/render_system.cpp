/*
 * Owns the GPU renderer and the ordered 2D overlays, and hands both to each frame. AttachGpu must
 * succeed and SetDrawableSize must give a positive size before Render draws anything. Render lets
 * each overlay record its list first, then passes all the lists to the renderer in one call.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/internal/gl_renderer.h"

namespace dw {

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  AddOverlay(kDebugOverlayOrder,
             [this](Draw2D& out) { debugOverlay_.Draw(out, stats(), engine_.objectCount()); });
}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::AttachGpu(std::string& error) {
  auto r = std::make_unique<gl::GlRenderer>();
  if (!r->Init(error)) {
    // A failed Init is released at once and renderer_ keeps its former value.
    r->Release();
    return false;
  }
  renderer_ = std::move(r);
  return true;
}

void RenderSystem::DetachGpu() {
  if (!renderer_) return;
  renderer_->Release();
  renderer_.reset();
}

void RenderSystem::SetDrawableSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void RenderSystem::AddOverlay(int order, OverlayFn draw) {
  Overlay o{order, std::move(draw), std::make_unique<Draw2D>()};
  // upper_bound places an overlay after those of equal order, so equals draw in the order they
  // were added.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int k, const Overlay& e) { return k < e.order; });
  overlays_.insert(at, std::move(o));
}

const RenderStats& RenderSystem::stats() const { return renderer_ ? renderer_->stats() : emptyStats_; }

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!renderer_ || width_ <= 0 || height_ <= 0) return false;
  width = width_;
  height = height_;
  renderer_->ReadPixels(width_, height_, rgba);
  return true;
}

void RenderSystem::Render() {
  if (!renderer_ || width_ <= 0 || height_ <= 0) return;
  lists_.clear();
  // The overlays record before RenderFrame runs, so the debug overlay shows the counts of the
  // previous frame.
  for (Overlay& o : overlays_) {
    o.list->Begin(width_, height_);
    if (o.draw) o.draw(*o.list);
    lists_.push_back(o.list.get());
  }
  renderer_->RenderFrame(width_, height_, static_cast<float>(Time::realtimeSinceStartup),
                         debugOverlay_.GatherLines(), lists_);
}

void RenderSystem::Finish() {
  if (renderer_) renderer_->Finish();
}

void RenderSystem::Shutdown() { DetachGpu(); }

}  // namespace dw
