#pragma once
// VirtualCamera: a place the main camera can look from. The camera blender follows the live
// one: the enabled, active virtual camera of the highest priority; among equals the one
// activated most recently. Its pose is its object's world pose.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/render/render_world.h"

namespace dw {

class VirtualCamera : public Component {
  DW_COMPONENT(VirtualCamera, Component)
 public:
  int priority = 10;
  /// Field of view to give the main camera, in degrees; 0 keeps the camera's own.
  float fieldOfView = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("priority", priority);
    v("fieldOfView", fieldOfView);
  }

  /// Order of the last activation (higher is newer; 0 before the first).
  uint64_t activation() const { return activation_; }

  void OnEnable() override;
  void OnDisable() override;
  RenderSlot slot;

 private:
  uint64_t activation_ = 0;
};

}  // namespace dw
