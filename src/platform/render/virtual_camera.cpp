/*
 * Takes a fresh number from the render world's counter on each enabling, so re-enabling a camera
 * makes it the newest.
 */
#include "platform/render/virtual_camera.h"

namespace dw {

void VirtualCamera::OnEnable() {
  activation_ = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().virtualCameras.Add(this, slot);
}
void VirtualCamera::OnDisable() { RenderWorld::Get().virtualCameras.Remove(slot); }

}  // namespace dw
