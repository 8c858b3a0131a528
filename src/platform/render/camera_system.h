#pragma once
// CameraSystem: runs every camera blender after LateUpdate (frame step 6), headless or windowed.
// Add it to every engine: engine.AddSystem<dw::CameraSystem>(dw::CameraSystem::kOrder).

#include "platform/core/engine_system.h"

namespace dw {

class CameraSystem : public EngineSystem {
 public:
  static constexpr int kOrder = 600;
  void LateFrame() override;
};

}  // namespace dw
