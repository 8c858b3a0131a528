/*
 * Steps each enabled camera blender once per late frame, passing the frame's delta time as blend
 * time.
 */
#include "platform/render/camera_system.h"

#include "platform/core/time.h"
#include "platform/render/camera_blender.h"
#include "platform/render/render_world.h"
#include "platform/render/virtual_camera.h"

namespace dw {

void CameraSystem::LateFrame() {
  for (CameraBlender* b : RenderWorld::Get().blenders.items()) b->Step(Time::deltaTime);
}

}  // namespace dw
