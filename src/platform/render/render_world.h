#pragma once
// RenderWorld: flat lists of the render components that are enabled and active, kept by the
// components themselves in OnEnable/OnDisable. The renderer, the camera blender and the debug
// overlay walk these lists instead of the scene tree. It exists headless too (no GPU).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dw {

class MeshRenderer;
class Light;
class Camera;
class VirtualCamera;
class CameraBlender;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class ScreenFilter;
class RenderSettings;

/// A position in one list; a copied component starts outside every list.
struct RenderSlot {
  int index = -1;
  RenderSlot() = default;
  RenderSlot(const RenderSlot&) {}
  RenderSlot& operator=(const RenderSlot&) { return *this; }
};

template <class T>
class ComponentList {
 public:
  /// Adds `item` (no-op when it is in already). O(1).
  void Add(T* item, RenderSlot& slot) {
    if (slot.index >= 0) return;
    slot.index = static_cast<int>(items_.size());
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  /// Removes `item` (no-op when it is not in). O(1); the order of the others may change.
  void Remove(RenderSlot& slot) {
    if (slot.index < 0) return;
    size_t i = static_cast<size_t>(slot.index);
    items_[i] = items_.back();
    slots_[i] = slots_.back();
    slots_[i]->index = static_cast<int>(i);
    items_.pop_back();
    slots_.pop_back();
    slot.index = -1;
  }
  const std::vector<T*>& items() const { return items_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  std::vector<RenderSlot*> slots_;
};

struct RenderWorld {
  static RenderWorld& Get();

  ComponentList<MeshRenderer> meshRenderers;
  ComponentList<Light> lights;
  ComponentList<Camera> cameras;
  ComponentList<VirtualCamera> virtualCameras;
  ComponentList<CameraBlender> blenders;
  ComponentList<ParticleSystem> particleSystems;
  ComponentList<SpriteRenderer> sprites;
  ComponentList<TextMesh> texts;
  ComponentList<ScreenFilter> screenFilters;
  ComponentList<RenderSettings> settings;
  /// Increases with every activation of a virtual camera (the newest wins a priority tie).
  uint64_t activationCounter = 0;
};

}  // namespace dw
