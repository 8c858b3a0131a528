#pragma once
// CameraSystem: runs every camera blender after LateUpdate (frame step 6), headless or windowed.
// Add it to every engine: engine.AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras).

#include "platform/core/engine_system.h"

namespace dw {

class CameraSystem : public EngineSystem {
 public:
  void LateFrame() override;
};

}  // namespace dw
